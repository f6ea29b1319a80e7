// The console in a window of its own: the VGA picture (rasterized from the
// screen model and the DAC) shown through SDL2, integer-scaled and
// letterboxed, with the keyboard read from the window.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "platform/console/console_backend.h"
#include "platform/pc/vga_display.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform::window {

// How the window reaches the program's Ctrl-Break flag: the program's own
// functions, passed in, as the window lives in a module of its own.
struct BreakFlag {
  void (*request)() = nullptr;  // async-signal-safe
  bool (*requested)() = nullptr;
};

class WindowBackend final : public console::ConsoleBackend {
 public:
  // end_hook: the program's work for an end by a signal (async-signal-safe),
  // run too when the display is lost.
  explicit WindowBackend(BreakFlag flag, void (*end_hook)() = nullptr);
  ~WindowBackend() override;
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  void Open() override;
  void Present(const pc::ScreenModel& screen, const pc::VgaDac& dac) override;
  std::optional<pc::PcKey> ReadKey() override;
  void DropKeys() override { keys_.clear(); }
  void SleepMs(unsigned ms) override;
  std::uint64_t NowMs() override;
  void Close() override;
  void WriteStdout(std::string_view text) override;
  [[noreturn]] void Terminate(int exit_code) override;

  // What the window shows, for tests and inspection.
  const pc::Picture& picture() const { return display_.picture(); }
  SDL_Window* sdl_window() const { return window_; }
  // Called with every frame presented.
  std::function<void(const pc::Picture&)> on_frame;
  int frames() const { return frames_; }
  bool full_screen() const { return full_screen_; }
  // The close button was pressed: the window is gone, and the program is
  // led out as by Esc on every key wait, without waiting.
  bool closing() const { return closing_; }

 private:
  void TakeEvent(const SDL_Event& event);
  void TakeEvents(std::uint64_t wait_ms);
  void Draw();
  void Show();
  void ToggleFullScreen();

  BreakFlag flag_{};
  void (*end_hook_)() = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool video_started_ = false;
  pc::VgaDisplay display_{};      // the frame as last presented, redrawn when the cursor blinks
  std::uint64_t skipped_ms_ = 0;  // waits skipped once closing, added to the clock
  int frames_ = 0;
  bool full_screen_ = false;
  bool full_screen_by_hand_ = false;  // the window moved over the display, not made full screen
  struct {
    int x = 0, y = 0, w = 0, h = 0;
  } windowed_;  // where it stood before
  bool closing_ = false;
  bool text_follows_ = false;     // the last key press types its character as text
  std::deque<pc::PcKey> keys_{};  // typed ahead, as the PC's keyboard buffer holds them
};

}  // namespace platform::window
