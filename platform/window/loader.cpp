/*
 * Tells from the environment whether a window can be shown, and brings in the window backend at
 * run time, handing it the program's own break and emergency-end functions.
 */
#include <dlfcn.h>

#include <cstdlib>

#include "platform/console/ctrl_break.h"
#include "platform/console/emergency_end.h"
#include "platform/window/module.h"

namespace platform::window {
namespace {

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool DisplayAvailable() { return Named("DISPLAY") || Named("WAYLAND_DISPLAY") || Named("SDL_VIDEODRIVER"); }

std::unique_ptr<console::ConsoleBackend> LoadWindowBackend(std::string& error) {
  // Never unloaded: SDL's threads and handlers stay valid until the process ends.
  void* const module = dlopen(kWindowModuleFile, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    error = dlerror();
    return nullptr;
  }
  using Open = decltype(&TrimelOpenWindow);
  const auto open = reinterpret_cast<Open>(dlsym(module, "TrimelOpenWindow"));
  if (open == nullptr) {
    error = dlerror();
    return nullptr;
  }
  // The caller owns the backend, and deleting it runs a destructor that lives in the module, one
  // more reason the module must stay loaded.
  return std::unique_ptr<console::ConsoleBackend>(
      open(&console::RequestBreak, &console::BreakRequested, &console::RunEmergencyEndHook));
}

}  // namespace platform::window
