#include "platform/window/window_backend.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/pc/key_codes.h"
#include "platform/window/window_key_map.h"
#include "platform/window/x11_display.h"

namespace platform::window {
namespace {

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Ctrl-C in the terminal that started the window, a hang-up or SIGTERM: the
// program ends as by Ctrl-Break at its next key wait, write or wait.
void (*volatile request_break)() = nullptr;
void OnStopSignal(int) {
  if (request_break != nullptr) request_break();
}

void CatchStopSignals(void (*request)()) {
  request_break = request;
  struct sigaction action {};
  action.sa_handler = &OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

// The largest whole scale at which the picture fits nine tenths of the desktop.
int StartScale() {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 1;
  const int by_width = mode.w * 9 / 10 / pc::kPictureWidth;
  const int by_height = mode.h * 9 / 10 / pc::kPictureHeight;
  return std::max(1, std::min(by_width, by_height));
}

[[noreturn]] void NoWindow(const char* what) {
  std::fprintf(stderr, "trimel: no window (%s: %s)\n", what, SDL_GetError());
  std::exit(1);
}

}  // namespace

WindowBackend::WindowBackend(BreakFlag flag, void (*end_hook)()) : flag_(flag), end_hook_(end_hook) {}

WindowBackend::~WindowBackend() { Close(); }

void WindowBackend::Open() {
  if (window_ != nullptr) return;
  if (!video_started_) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) NoWindow("video");
    video_started_ = true;
  }
  // With no display SDL may fall back on a driver that shows nothing; a
  // window nobody can see would wait for keys nobody can type.
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if ((driver == "offscreen" || driver == "dummy") && !Named("SDL_VIDEODRIVER")) {
    SDL_SetError("no display");
    NoWindow("video");
  }
  const int scale = StartScale();
  window_ =
      SDL_CreateWindow("trimel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pc::kPictureWidth * scale,
                       pc::kPictureHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) NoWindow("window");
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) NoWindow("renderer");
  // Whole multiples of the picture, black bars around it.
  SDL_RenderSetLogicalSize(renderer_, pc::kPictureWidth, pc::kPictureHeight);
  SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                               pc::kPictureWidth, pc::kPictureHeight);
  if (texture_ == nullptr) NoWindow("texture");
  SDL_StartTextInput();
  CatchStopSignals(flag_.request);
  EndAtOnceWhenTheDisplayIsLost(window_, end_hook_);
  display_.Start(NowMs());
}

void WindowBackend::Draw() {
  if (window_ == nullptr || closing_ || !display_.presented()) return;
  display_.Redraw(NowMs());
  Show();
}

void WindowBackend::Show() {
  SDL_UpdateTexture(texture_, nullptr, display_.picture().pixels.data(),
                    pc::kPictureWidth * static_cast<int>(sizeof(pc::Rgb8)));
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void WindowBackend::Present(const pc::ScreenModel& screen, const pc::VgaDac& dac) {
  display_.Take(screen, dac);
  ++frames_;
  Draw();
  if (on_frame) on_frame(display_.picture());
  TakeEvents(0);
}

// Where no window manager makes the window full screen, the window is moved
// over the whole of its display and back by hand, as SDL's own full screen
// would leave the window as it was and only draw the picture off centre.
void WindowBackend::ToggleFullScreen() {
  full_screen_ = !full_screen_;
  if (full_screen_) {
    full_screen_by_hand_ = FullScreenByHand(window_);
    if (full_screen_by_hand_) {
      SDL_Rect display{};
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) == 0) {
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
      }
    } else {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
  } else if (full_screen_by_hand_) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
  }
  Draw();
}

void WindowBackend::TakeEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      if (!closing_) {
        closing_ = true;
        SDL_HideWindow(window_);
      }
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        Draw();
      }
      return;
    case SDL_KEYDOWN: {
      const WindowKey key = MapWindowKey(event.key.keysym.scancode, event.key.keysym.sym,
                                         static_cast<std::uint16_t>(event.key.keysym.mod));
      text_follows_ = key.kind == WindowKey::Kind::kText;
      switch (key.kind) {
        case WindowKey::Kind::kKey:
          keys_.push_back(key.key);
          break;
        case WindowKey::Kind::kBreak:
          flag_.request();
          break;
        case WindowKey::Kind::kToggleFullScreen:
          ToggleFullScreen();
          break;
        case WindowKey::Kind::kText:
        case WindowKey::Kind::kNone:
          break;
      }
      return;
    }
    case SDL_TEXTINPUT:
      // Text that a key press already gave as a code (Alt+letter, the keypad) is not typed twice.
      if (!text_follows_) return;
      for (const pc::PcKey& key : MapWindowText(event.text.text)) keys_.push_back(key);
      return;
    default:
      return;
  }
}

// Takes every waiting event, waiting up to wait_ms for the first.
void WindowBackend::TakeEvents(std::uint64_t wait_ms) {
  SDL_Event event;
  if (wait_ms > 0) {
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::uint64_t>(wait_ms, 1000))) == 0) return;
    TakeEvent(event);
  }
  while (SDL_PollEvent(&event)) TakeEvent(event);
}

std::optional<pc::PcKey> WindowBackend::ReadKey() {
  for (;;) {
    if (flag_.requested()) return std::nullopt;
    if (closing_) return pc::PcKey{pc::pc_key::kEscape, 0};
    if (!keys_.empty()) {
      const pc::PcKey key = keys_.front();
      keys_.pop_front();
      return key;
    }
    // Wake for the cursor's next blink at the latest, where it shows.
    TakeEvents(display_.Blinks() ? display_.MsToBlink(NowMs()) : 1000);
    if (window_ != nullptr && !closing_ && display_.Blink(NowMs())) Show();
  }
}

void WindowBackend::SleepMs(unsigned ms) {
  const std::uint64_t until_ms = NowMs() + ms;
  for (;;) {
    if (flag_.requested()) return;
    if (closing_) {
      // Nobody sees the waits any more: the clock jumps over them.
      skipped_ms_ += until_ms - std::min(until_ms, NowMs());
      return;
    }
    const std::uint64_t now_ms = NowMs();
    if (now_ms >= until_ms) return;
    TakeEvents(until_ms - now_ms);
  }
}

std::uint64_t WindowBackend::NowMs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count()) +
         skipped_ms_;
}

// The window goes; SDL's video stays until the process ends, which comes
// next. Quitting it closes SDL's X connections after giving Xlib back its
// own error handler, and the event SDL sent to wake its last wait, aimed at
// the window just destroyed, then fails there: Xlib ends the program with
// status 1 instead of the end the reader is making (seen under load, a
// Ctrl-Break ending 1 rather than 255).
void WindowBackend::Close() {
  if (window_ == nullptr) return;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

void WindowBackend::WriteStdout(std::string_view text) {
  std::fflush(stdout);
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void WindowBackend::Terminate(int exit_code) {
  std::fflush(stdout);
  std::exit(exit_code);
}

}  // namespace platform::window
