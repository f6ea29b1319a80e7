// The window as a module of its own, loaded only when it is asked for, so
// that the reader in a terminal starts without SDL's video libraries.
#pragma once

#include <memory>
#include <string>

#include "platform/console/console_backend.h"

extern "C" platform::console::ConsoleBackend* TrimelOpenWindow(void (*request_break)(),
                                                               bool (*break_requested)(), void (*end_hook)());

namespace platform::window {

// The file the reader finds through its run path: beside it in the build.
inline constexpr const char* kWindowModuleFile = "libtrimel-window.so";

// Whether a window can be shown at all: a display is named in the
// environment (DISPLAY, WAYLAND_DISPLAY) or SDL's video driver is chosen.
bool DisplayAvailable();

// The window backend from the module; null, with the reason in error, when
// the module cannot be loaded.
std::unique_ptr<console::ConsoleBackend> LoadWindowBackend(std::string& error);

}  // namespace platform::window
