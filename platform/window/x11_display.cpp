#include "platform/window/x11_display.h"

// SDL's system header brings Xlib's, with its macros; nothing else here.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <unistd.h>

#include <string_view>

namespace platform::window {
namespace {

void (*volatile end_hook_now)() = nullptr;

int OnDisplayLost(Display* /*display*/) {
  constexpr std::string_view kLine = "trimel: the display is gone\n";
  [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, kLine.data(), kLine.size());
  if (end_hook_now != nullptr) end_hook_now();
  _exit(1);
}

// The window's X display; null when it is not on X.
Display* XDisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info{};
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return nullptr;
  return info.info.x11.display;
}

// Whether the root window lists atom among the EWMH features a window
// manager put there (_NET_SUPPORTED).
bool Supported(Display* display, Atom feature) {
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM, &type,
                         &format, &count, &left, &data) != Success) {
    return false;
  }
  bool found = false;
  if (data != nullptr && type == XA_ATOM && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long k = 0; k < count && !found; ++k) found = atoms[k] == feature;
  }
  if (data != nullptr) XFree(data);
  return found;
}

}  // namespace

void EndAtOnceWhenTheDisplayIsLost(SDL_Window* window, void (*end_hook)()) {
  if (XDisplayOf(window) == nullptr) return;
  end_hook_now = end_hook;
  XSetIOErrorHandler(&OnDisplayLost);
}

bool FullScreenByHand(SDL_Window* window) {
  Display* const display = XDisplayOf(window);
  if (display == nullptr) return false;
  // A window manager is the one client that redirects the root's
  // configure requests; without one they act as asked.
  XWindowAttributes root{};
  if (XGetWindowAttributes(display, DefaultRootWindow(display), &root) == 0) return false;
  if ((root.all_event_masks & SubstructureRedirectMask) == 0) return true;
  return !Supported(display, XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
}

}  // namespace platform::window
