#include "platform/pc/rasterizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::pc {
namespace {

constexpr Rgb8 kBlack{0, 0, 0};
constexpr Rgb8 kLightGrey{170, 170, 170};
constexpr Rgb8 kBlue{0, 0, 170};
constexpr Rgb8 kBrown{170, 85, 0};

// The top-left dot of a cell, (column, row) from (1, 1).
int CellX(int column) { return (column - 1) * kCellWidth; }
int CellY(int row) { return (row - 1) * kCellHeight; }

// A font whose every glyph has its rightmost dot set on every scan line,
// and whose "A" is a known pattern.
VgaFont TestFont() {
  VgaFont font{};
  for (GlyphRows& glyph : font) glyph.fill(0x01);
  font['A'] = {0x00, 0x18, 0x3C, 0x66, 0xC3, 0xFF, 0xC3, 0xC3,
               0x81, 0x01, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x0F};
  return font;
}

Picture Draw(const ScreenModel& screen, const VgaDac& dac = VgaDac{}, bool cursor_shown = false,
             const VgaFont& font = TestFont()) {
  Picture picture;
  Rasterize(screen, dac, cursor_shown, picture, font);
  return picture;
}

TEST(RasterizerTest, GlyphRowsAreDrawnDotForDotInTheCellsColours) {
  ScreenModel screen;
  screen.At(3, 2) = Cell{'A', 0x17};  // light grey on blue
  const Picture picture = Draw(screen);
  const GlyphRows rows = TestFont()['A'];
  for (int line = 0; line < kCellHeight; ++line) {
    for (int dot = 0; dot < 8; ++dot) {
      const bool set = rows[static_cast<std::size_t>(line)] & (0x80 >> dot);
      EXPECT_EQ(picture.At(CellX(3) + dot, CellY(2) + line), set ? kLightGrey : kBlue)
          << "line " << line << " dot " << dot;
    }
  }
  // The neighbours stay as they were: blanks, light grey on black.
  EXPECT_EQ(picture.At(CellX(3) - 1, CellY(2) + 5), kBlack);
  EXPECT_EQ(picture.At(CellX(4), CellY(2) + 5), kBlack);
}

TEST(RasterizerTest, NinthDotRepeatsTheEighthOnlyForLineGraphics) {
  struct Case {
    std::uint8_t glyph;
    bool repeats;
  };
  const std::vector<Case> cases = {
      {'A', false}, {0xB3, false}, {0xBF, false}, {0xC0, true},
      {0xC4, true}, {0xDB, true},  {0xDF, true},  {0xE0, false},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    screen.At(10, 5) = Cell{c.glyph, 0x07};
    const Picture picture = Draw(screen);
    // Scan line 9: the test font's "A" has its eighth dot set there too.
    EXPECT_EQ(picture.At(CellX(10) + 7, CellY(5) + 9), kLightGrey) << int{c.glyph};
    EXPECT_EQ(picture.At(CellX(10) + 8, CellY(5) + 9), c.repeats ? kLightGrey : kBlack) << int{c.glyph};
  }
}

TEST(RasterizerTest, BuiltInFontDrawsBoxLinesAcrossTheGapAndLettersWithIt) {
  ScreenModel screen;
  screen.At(1, 1) = Cell{0xC4, 0x07};  // horizontal line
  screen.At(2, 1) = Cell{0xC4, 0x07};
  screen.At(3, 1) = Cell{0xDB, 0x07};  // full block
  screen.At(4, 1) = Cell{0xB2, 0x07};  // dark shade: not line graphics
  const Picture picture = Draw(screen, VgaDac{}, false, BuiltInFont());
  // The line runs unbroken from one cell into the next.
  int line_dots = 0;
  for (int line = 0; line < kCellHeight; ++line) {
    bool all = true;
    for (int x = 0; x < 2 * kCellWidth; ++x) all = all && picture.At(x, line) == kLightGrey;
    line_dots += all ? 1 : 0;
  }
  EXPECT_GE(line_dots, 1);
  EXPECT_LE(line_dots, 2);
  for (int line = 0; line < kCellHeight; ++line) {
    for (int dot = 0; dot < kCellWidth; ++dot) EXPECT_EQ(picture.At(CellX(3) + dot, line), kLightGrey);
    EXPECT_EQ(picture.At(CellX(4) + 8, line), kBlack) << line;
  }
  // A letter leaves its gap: "H" has dots in its eighth column or not, the ninth is blank.
  ScreenModel letters;
  letters.At(1, 1) = Cell{'H', 0x07};
  const Picture h = Draw(letters, VgaDac{}, false, BuiltInFont());
  int lit = 0;
  for (int line = 0; line < kCellHeight; ++line) {
    for (int dot = 0; dot < 8; ++dot) lit += h.At(dot, line) == kLightGrey;
    EXPECT_EQ(h.At(8, line), kBlack);
  }
  EXPECT_GT(lit, 20);
}

TEST(RasterizerTest, ColoursGoThroughTheAttributeMapAndTheDac) {
  ScreenModel screen;
  screen.At(1, 1) = Cell{0xDB, 0x16};  // brown (text colour 6, DAC entry 20) on blue
  screen.At(2, 1) = Cell{' ', 0x16};
  VgaDac dac;
  const auto draw = [&] { return Draw(screen, dac, false, BuiltInFont()); };
  EXPECT_EQ(draw().At(0, 0), kBrown);
  EXPECT_EQ(draw().At(CellX(2), 0), kBlue);
  dac.entries[6] = Rgb6{63, 63, 63};  // not the entry that text colour 6 shows
  EXPECT_EQ(draw().At(0, 0), kBrown);
  dac.entries[20] = Rgb6{63, 0, 32};
  dac.entries[1] = Rgb6{0, 1, 0};
  EXPECT_EQ(draw().At(0, 0), (Rgb8{255, 0, 129}));
  EXPECT_EQ(draw().At(CellX(2), 0), (Rgb8{0, 4, 0}));
}

TEST(RasterizerTest, CursorIsAnUnderlineInTheCellsForeground) {
  ScreenModel screen;
  screen.At(5, 7) = Cell{' ', 0x1E};  // yellow on blue
  screen.MoveCursor(5, 7);
  const Picture shown = Draw(screen, VgaDac{}, true, BuiltInFont());
  const Picture hidden = Draw(screen, VgaDac{}, false, BuiltInFont());
  const Rgb8 yellow{255, 255, 85};
  for (int line = 0; line < kCellHeight; ++line) {
    const bool underline = line == 13 || line == 14;
    for (int dot = 0; dot < kCellWidth; ++dot) {
      EXPECT_EQ(shown.At(CellX(5) + dot, CellY(7) + line), underline ? yellow : kBlue) << line;
      EXPECT_EQ(hidden.At(CellX(5) + dot, CellY(7) + line), kBlue) << line;
    }
  }
  // Parked on a black full block the cursor is black on black.
  screen.At(5, 7) = Cell{0xDB, 0x00};
  const Picture parked = Draw(screen, VgaDac{}, true, BuiltInFont());
  for (int line = 0; line < kCellHeight; ++line) EXPECT_EQ(parked.At(CellX(5) + 4, CellY(7) + line), kBlack);
}

TEST(RasterizerTest, CursorBlinksEverySixteenFramesAtSeventyHertz) {
  // 16 frames at 70.086 Hz are 228.3 ms.
  struct Case {
    std::uint64_t ms;
    bool shown;
    std::uint64_t to_change_ms;
  };
  const std::vector<Case> cases = {
      {0, true, 229},  {228, true, 1},   {229, false, 228},
      {456, false, 1}, {457, true, 228}, {10'000'000, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CursorShownAt(c.ms), c.shown) << c.ms;
    if (c.to_change_ms != 0) {
      EXPECT_EQ(MsToCursorChange(c.ms), c.to_change_ms) << c.ms;
    }
    EXPECT_NE(CursorShownAt(c.ms), CursorShownAt(c.ms + MsToCursorChange(c.ms))) << c.ms;
    EXPECT_EQ(CursorShownAt(c.ms), CursorShownAt(c.ms + MsToCursorChange(c.ms) - 1)) << c.ms;
  }
}

}  // namespace
}  // namespace platform::pc
