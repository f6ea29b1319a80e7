// The VGA text mode's picture: the screen model and the DAC drawn as the
// card draws them, 720 x 400 dots in cells of 9 x 16.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/screen_model.h"
#include "platform/pc/vga_dac.h"
#include "platform/pc/vga_font.h"

namespace platform::pc {

inline constexpr int kCellWidth = 9;  // 8 dots of the glyph and a ninth
inline constexpr int kCellHeight = kGlyphHeight;
inline constexpr int kPictureWidth = kColumns * kCellWidth;  // 720
inline constexpr int kPictureHeight = kRows * kCellHeight;   // 400
inline constexpr int kCursorFirstLine = 13;                  // the BIOS's cursor shape for this font
inline constexpr int kCursorLastLine = 14;
inline constexpr std::uint8_t kLineGraphicsFirst = 0xC0;  // the ninth dot repeats the eighth
inline constexpr std::uint8_t kLineGraphicsLast = 0xDF;

// The hardware cursor shows for 16 vertical frames and hides for 16, at the
// 70.086 Hz of this mode: about 228 ms each. The time is on any clock whose
// start is a moment the cursor came on.
bool CursorShownAt(std::uint64_t ms);
// Milliseconds from ms to the cursor's next change.
std::uint64_t MsToCursorChange(std::uint64_t ms);

struct Picture {
  std::vector<Rgb8> pixels = std::vector<Rgb8>(kPictureWidth * kPictureHeight);  // rows top first
  Rgb8 At(int x, int y) const { return pixels[static_cast<std::size_t>(y * kPictureWidth + x)]; }
};
static_assert(sizeof(Rgb8) == 3, "pixels are packed RGB, as an RGB24 texture or a PNG row takes them");

// Whether the cursor, shown, changes a dot of its cell: not where its
// colour is the cell's background, nor over a glyph that fills its lines.
bool CursorShows(const ScreenModel& screen, const VgaDac& dac, const VgaFont& font = BuiltInFont());

// Draws every cell through the attribute map and the DAC, then the cursor
// when cursor_shown: scan lines 13 and 14 of its cell in the cell's
// foreground colour.
void Rasterize(const ScreenModel& screen, const VgaDac& dac, bool cursor_shown, Picture& picture,
               const VgaFont& font = BuiltInFont());

}  // namespace platform::pc
