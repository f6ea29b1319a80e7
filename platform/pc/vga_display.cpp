/*
 * Holds the last frame and redraws it as the cursor changes phase. Take only stores the frame;
 * Redraw rasterizes it and notes the phase it drew, which Blink compares with the phase due now.
 */
#include "platform/pc/vga_display.h"

namespace platform::pc {

void VgaDisplay::Take(const ScreenModel& screen, const VgaDac& dac) {
  screen_ = screen;
  dac_ = dac;
  presented_ = true;
  blinks_ = CursorShows(screen, dac);
}

void VgaDisplay::Present(const ScreenModel& screen, const VgaDac& dac, std::uint64_t now_ms) {
  Take(screen, dac);
  Redraw(now_ms);
}

void VgaDisplay::Redraw(std::uint64_t now_ms) {
  cursor_shown_ = CursorShownAt(Since(now_ms));
  Rasterize(screen_, dac_, cursor_shown_, picture_);
}

bool VgaDisplay::Blink(std::uint64_t now_ms) {
  // Until a frame has been taken there is nothing to redraw.
  if (!presented_ || CursorShownAt(Since(now_ms)) == cursor_shown_) return false;
  if (!blinks_) {
    cursor_shown_ = !cursor_shown_;  // the picture is the same in either phase
    return false;
  }
  Redraw(now_ms);
  return true;
}

std::uint64_t VgaDisplay::MsToBlink(std::uint64_t now_ms) const { return MsToCursorChange(Since(now_ms)); }

}  // namespace platform::pc
