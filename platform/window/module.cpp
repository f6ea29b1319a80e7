// The window module's one entry point, which the reader finds by name once
// --window is chosen; SDL's video comes with the module.
#include "platform/window/module.h"

#include "platform/window/window_backend.h"

extern "C" __attribute__((visibility("default"))) platform::console::ConsoleBackend* TrimelOpenWindow(
    void (*request_break)(), bool (*break_requested)(), void (*end_hook)()) {
  return new platform::window::WindowBackend(platform::window::BreakFlag{request_break, break_requested},
                                             end_hook);
}
