// What a VGA card shows over time: the frame last presented (the model and
// the DAC) drawn as a picture, redrawn as the cursor blinks. One picture for
// every backend that shows the card's own dots (the window, the page).
#pragma once

#include <cstdint>

#include "platform/pc/rasterizer.h"

namespace platform::pc {

class VgaDisplay {
 public:
  // The cursor comes on at now_ms, and blinks from there.
  void Start(std::uint64_t now_ms) { started_ms_ = now_ms; }
  // Takes a frame, to be drawn by Redraw.
  void Take(const ScreenModel& screen, const VgaDac& dac);
  // Takes a frame and draws it with the cursor as it stands at now_ms.
  void Present(const ScreenModel& screen, const VgaDac& dac, std::uint64_t now_ms);
  // Draws the frame again, with the cursor as it stands at now_ms.
  void Redraw(std::uint64_t now_ms);
  // Redraws when the cursor has changed phase since the last drawing and
  // that shows; true when it did.
  bool Blink(std::uint64_t now_ms);
  // Whether the cursor's blink shows at all in the frame (it does not where
  // the reader hides it, on a black block).
  bool Blinks() const { return blinks_; }
  // Milliseconds from now_ms to the cursor's next change.
  std::uint64_t MsToBlink(std::uint64_t now_ms) const;
  // The cursor's cell, in dots: what a blink redraws.
  int cursor_x() const { return (screen_.cursor_column - 1) * kCellWidth; }
  int cursor_y() const { return (screen_.cursor_row - 1) * kCellHeight; }

  bool presented() const { return presented_; }
  const ScreenModel& screen() const { return screen_; }
  const VgaDac& dac() const { return dac_; }
  bool cursor_shown() const { return cursor_shown_; }  // in the last drawing
  const Picture& picture() const { return picture_; }

 private:
  std::uint64_t Since(std::uint64_t now_ms) const { return now_ms > started_ms_ ? now_ms - started_ms_ : 0; }

  ScreenModel screen_{};
  VgaDac dac_{};
  Picture picture_{};
  std::uint64_t started_ms_ = 0;
  bool presented_ = false;
  bool cursor_shown_ = true;
  bool blinks_ = false;
};

}  // namespace platform::pc
