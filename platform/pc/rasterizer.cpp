/*
 * Draws the screen model as RGB dots and derives the cursor's blinking from a millisecond clock.
 * Rasterize reads no clock: the caller passes in whether the cursor is shown, which CursorShownAt
 * can tell. MsToCursorChange counts phases the same way, so the two agree on when the cursor
 * changes.
 */
#include "platform/pc/rasterizer.h"

namespace platform::pc {
namespace {

// 70.086 Hz vertical: frames = ms * kFramesPerMegaMs / 1'000'000.
constexpr std::uint64_t kFramesPerMegaMs = 70086;
constexpr std::uint64_t kFramesPerPhase = 16;

bool NinthDotRepeats(std::uint8_t glyph) { return glyph >= kLineGraphicsFirst && glyph <= kLineGraphicsLast; }

}  // namespace

bool CursorShownAt(std::uint64_t ms) {
  // At 228 ms 15 frames have passed, phase 0, shown; at 229 ms it is 16, phase 1, hidden.
  return (ms * kFramesPerMegaMs / 1'000'000 / kFramesPerPhase) % 2 == 0;
}

std::uint64_t MsToCursorChange(std::uint64_t ms) {
  const std::uint64_t phase = ms * kFramesPerMegaMs / 1'000'000 / kFramesPerPhase;
  // The first millisecond of the next phase, rounded up.
  const std::uint64_t next_ms =
      ((phase + 1) * kFramesPerPhase * 1'000'000 + kFramesPerMegaMs - 1) / kFramesPerMegaMs;
  // At least 1, as next_ms lies in a later phase; from 0 it is 229.
  return next_ms - ms;
}

bool CursorShows(const ScreenModel& screen, const VgaDac& dac, const VgaFont& font) {
  const Cell& cell = screen.At(screen.cursor_column, screen.cursor_row);
  if (TextColour(dac, cell.attribute & 15) == TextColour(dac, cell.attribute >> 4)) return false;
  const GlyphRows& glyph = font[cell.glyph];
  for (int line = kCursorFirstLine; line <= kCursorLastLine; ++line) {
    const std::uint8_t bits = glyph[static_cast<std::size_t>(line)];
    // The cursor paints all nine dots, so a line stays the same only if its eight dots are set and
    // the ninth repeats them.
    if (bits != 0xFF || !NinthDotRepeats(cell.glyph)) return true;
  }
  return false;
}

void Rasterize(const ScreenModel& screen, const VgaDac& dac, bool cursor_shown, Picture& picture,
               const VgaFont& font) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.At(column, row);
      const Rgb8 fore = ToRgb8(TextColour(dac, cell.attribute & 15));
      const Rgb8 back = ToRgb8(TextColour(dac, cell.attribute >> 4));
      const GlyphRows& glyph = font[cell.glyph];
      const bool cursor_here = cursor_shown && column == screen.cursor_column && row == screen.cursor_row;
      // Rows and columns count from 1, so column 2 of row 1 starts at dot 9.
      Rgb8* out = &picture.pixels[static_cast<std::size_t>((row - 1) * kCellHeight * kPictureWidth +
                                                           (column - 1) * kCellWidth)];
      for (int line = 0; line < kCellHeight; ++line, out += kPictureWidth) {
        if (cursor_here && line >= kCursorFirstLine && line <= kCursorLastLine) {
          for (int dot = 0; dot < kCellWidth; ++dot) out[dot] = fore;
          continue;
        }
        const std::uint8_t bits = glyph[static_cast<std::size_t>(line)];
        for (int dot = 0; dot < 8; ++dot) out[dot] = (bits & (0x80 >> dot)) ? fore : back;
        // Outside the line graphics range the ninth dot is background, which keeps a gap between
        // characters.
        out[8] = NinthDotRepeats(cell.glyph) && (bits & 1) ? fore : back;
      }
    }
  }
}

}  // namespace platform::pc
