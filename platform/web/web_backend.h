// The console in a web page: the VGA picture (rasterized from the screen
// model and the DAC) drawn into the page's canvas, the keyboard read from
// the page's key presses, the waits and the clock the browser's. The page's
// script (page/page.js) does what only a script can: the canvas, the
// events, the timers and the end of the run in the page.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/console_backend.h"
#include "platform/pc/vga_display.h"
#include "platform/web/screen_text.h"
#include "platform/web/web_key_map.h"

namespace platform::web {

class WebBackend final : public console::ConsoleBackend {
 public:
  WebBackend();
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  void Open() override;
  void Present(const pc::ScreenModel& screen, const pc::VgaDac& dac) override;
  std::optional<pc::PcKey> ReadKey() override;
  void DropKeys() override { keys_.clear(); }
  void SleepMs(unsigned ms) override;
  std::uint64_t NowMs() override;
  void Close() override;
  void WriteStdout(std::string_view text) override;
  [[noreturn]] void Terminate(int exit_code) override;

  // The cells a screen reader hears apart from the rest (the rolling menu).
  void SetFocusArea(const FocusArea& area) { focus_area_ = area; }

  // A key press in the page, mapped: the reader's keys go to the keyboard
  // buffer, Ctrl-Break raises its flag. Once the reader has ended, every key
  // is the browser's.
  PageKey::Kind TakeKey(const PageKey& key);
  // The screen the page shows, as text to copy.
  std::string Text() const { return ScreenText(said_); }

 private:
  struct DotRect {
    int x, y, width, height;
  };
  static constexpr DotRect kWholePicture{0, 0, pc::kPictureWidth, pc::kPictureHeight};
  // Hands the page the picture, of which the dots in changed are new.
  void Show(const pc::Picture& picture, const pc::VgaDac& dac, bool cursor_shown, const DotRect& changed);

  pc::VgaDisplay display_{};
  pc::ScreenModel said_{};                     // the screen as the screen reader last heard it
  std::optional<pc::PcKey> unanswered_key_{};  // read since the last frame
  std::string_view edge_said_{};               // a text's top or end, said once until the screen changes
  FocusArea focus_area_{};
  std::vector<std::uint8_t> rgba_;  // the picture as the canvas takes it
  std::string end_text_{};          // standard output once closed
  bool open_ = false;
  bool closed_ = false;
  std::deque<pc::PcKey> keys_{};  // typed ahead, as the PC's keyboard buffer holds them
};

}  // namespace platform::web
