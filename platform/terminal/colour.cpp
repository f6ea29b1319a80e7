/*
 * Finds the nearest of a terminal's limited colours by the sum of squared channel differences.
 * Nearest256 works out one candidate in the cube and one on the grey ramp, turns both back into
 * RGB through Palette256Rgb and keeps the closer; Nearest16 searches its table.
 */
#include "platform/terminal/colour.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace platform::terminal {
namespace {

// The six levels of each channel in the 256-colour cube.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// The sixteen standard colours in SGR order, at their VGA values; the
// terminal's theme decides what they really look like.
constexpr std::array<pc::Rgb8, 16> kStandardColours = {{
    {0, 0, 0},
    {170, 0, 0},
    {0, 170, 0},
    {170, 85, 0},
    {0, 0, 170},
    {170, 0, 170},
    {0, 170, 170},
    {170, 170, 170},
    {85, 85, 85},
    {255, 85, 85},
    {85, 255, 85},
    {255, 255, 85},
    {85, 85, 255},
    {255, 85, 255},
    {85, 255, 255},
    {255, 255, 255},
}};

int Distance(pc::Rgb8 a, pc::Rgb8 b) {
  const int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
  return dr * dr + dg * dg + db * db;
}

// A tie keeps the lower step: 115 is 20 away from both 95 and 135 and gives step 1.
int NearestCubeStep(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  }
  return best;
}

}  // namespace

pc::Rgb8 Palette256Rgb(int index) {
  if (index >= 232) {
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return pc::Rgb8{grey, grey, grey};
  }
  // The offset is 36 * red + 6 * green + blue, in steps of 0 to 5. Index 208 leaves 192 = 5 * 36 +
  // 2 * 6 + 0, so 255, 135, 0.
  const int cube = index - 16;
  return pc::Rgb8{static_cast<std::uint8_t>(kCubeLevels[cube / 36]),
                  static_cast<std::uint8_t>(kCubeLevels[(cube / 6) % 6]),
                  static_cast<std::uint8_t>(kCubeLevels[cube % 6])};
}

int Nearest256(pc::Rgb8 colour) {
  const int cube = 16 + 36 * NearestCubeStep(colour.red) + 6 * NearestCubeStep(colour.green) +
                   NearestCubeStep(colour.blue);
  const int mean = (colour.red + colour.green + colour.blue) / 3;
  // The ramp runs from 8 to 238 in tens. A mean of 12 gives step 0 (8), 13 gives step 1 (18); 255
  // is held at step 23.
  const int grey_step = std::min(23, std::max(0, (mean - 3) / 10));
  const int grey = 232 + grey_step;
  return Distance(colour, Palette256Rgb(grey)) < Distance(colour, Palette256Rgb(cube)) ? grey : cube;
}

int Nearest16(pc::Rgb8 colour, bool only_dark) {
  // The dark colours come first in the table, so half the count leaves out the bright ones.
  const int count = only_dark ? 8 : 16;
  int best = 0;
  int best_distance = std::numeric_limits<int>::max();
  for (int i = 0; i < count; ++i) {
    const int d = Distance(colour, kStandardColours[static_cast<std::size_t>(i)]);
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

}  // namespace platform::terminal
