#include "platform/window/lost_display.h"

// clang-format off
#include <SDL2/SDL.h>
#include <X11/Xlib.h>
// clang-format on
#include <dlfcn.h>
#include <unistd.h>

#include <string_view>

namespace platform {
namespace {

void (*volatile end_hook_now)() = nullptr;

int OnDisplayLost(Display* /*display*/) {
  constexpr std::string_view kLine = "trimel: the display is gone\n";
  [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, kLine.data(), kLine.size());
  if (end_hook_now != nullptr) end_hook_now();
  _exit(1);
}

}  // namespace

void EndAtOnceWhenTheDisplayIsLost(void (*end_hook)()) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::string_view(driver) != "x11") return;
  // Xlib as SDL loaded it, not a second copy: the handler is the library's.
  void* const xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using SetHandler = decltype(&XSetIOErrorHandler);
  const auto set_handler = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"));
  end_hook_now = end_hook;
  if (set_handler != nullptr) set_handler(&OnDisplayLost);
  dlclose(xlib);  // SDL keeps it loaded
}

}  // namespace platform
