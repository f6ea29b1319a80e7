/*
 * Checks the way from VGA palette colours to terminal colours: six-bit components widen to eight,
 * and the result is matched to the nearest of the 256-colour palette or of the sixteen standard
 * colours.
 */
#include "platform/terminal/colour.h"

#include <gtest/gtest.h>

namespace platform::terminal {
namespace {

TEST(TerminalColourTest, SixBitsWidenToEight) {
  EXPECT_EQ(pc::ToRgb8(pc::Rgb6{0, 21, 42}), (pc::Rgb8{0, 85, 170}));
  // Widening is v * 255 / 63 rounded down: 62 gives 250, where repeating the top bits would give
  // 251.
  EXPECT_EQ(pc::ToRgb8(pc::Rgb6{63, 1, 62}), (pc::Rgb8{255, 4, 250}));
}

TEST(TerminalColourTest, EveryPaletteColourIsItsOwnNearest) {
  // Starts at 16 because terminals differ in their first sixteen colours.
  for (int i = 16; i < 256; ++i) EXPECT_EQ(Nearest256(Palette256Rgb(i)), i) << i;
}

TEST(TerminalColourTest, NearestOfThe256) {
  struct Case {
    pc::Rgb8 colour;
    int want;
  };
  // Greys from 232 on run 8, 18, up to 238, so 85 takes 240 (88), while 250 is nearer to the white
  // at 231.
  const std::vector<Case> cases = {
      {{0, 0, 0}, 16},     {{255, 255, 255}, 231}, {{170, 0, 0}, 124},   // VGA red: (175, 0, 0)
      {{85, 85, 85}, 240}, {{170, 170, 170}, 248}, {{170, 85, 0}, 130},  // brown: (175, 95, 0)
      {{2, 2, 2}, 16},     {{128, 128, 128}, 244}, {{250, 250, 250}, 231},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Nearest256(c.colour), c.want)
        << int{c.colour.red} << "," << int{c.colour.green} << "," << int{c.colour.blue};
  }
}

TEST(TerminalColourTest, TextColoursFindTheirStandardColour) {
  // Text colour order (blue first) to SGR order (red first).
  const std::vector<int> sgr = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  const pc::VgaDac dac;
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(Nearest16(pc::ToRgb8(pc::TextColour(dac, colour))), sgr[static_cast<std::size_t>(colour)])
        << colour;
  }
  // Limited to the dark half, bright white falls to 7 and bright blue to 4 instead of 12.
  EXPECT_EQ(Nearest16(pc::ToRgb8(pc::TextColour(dac, 15)), /*only_dark=*/true), 7);
  EXPECT_EQ(Nearest16(pc::ToRgb8(pc::TextColour(dac, 9)), /*only_dark=*/true), 4);
}

}  // namespace
}  // namespace platform::terminal
