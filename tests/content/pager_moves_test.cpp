#include "content/pager_moves.h"

#include <gtest/gtest.h>

#include "platform/pc/key_codes.h"

namespace content_test {
namespace {

using content::MoveFor;
using content::PagerMove;

using platform::pc::pc_scan::kDown, platform::pc::pc_scan::kRight, platform::pc::pc_scan::kUp,
    platform::pc::pc_scan::kLeft;
using platform::pc::pc_scan::kPageDown, platform::pc::pc_scan::kPageUp, platform::pc::pc_scan::kEnd,
    platform::pc::pc_scan::kHome;

TEST(PagerMovesTest, EveryKeyOfTheTableOnTextsOfEveryShape) {
  struct Case {
    std::uint8_t scan;
    std::int16_t t;
    std::int16_t n;
    PagerMove move;
  } cases[] = {
      // An empty text: every key is a move, none goes anywhere.
      {kDown, 0, 0, {0, false}},
      {kPageDown, 0, 0, {0, false}},
      {kUp, 0, 0, {0, true}},
      {kPageUp, 0, 0, {0, true}},
      {kEnd, 0, 0, {-24, true}},
      {kHome, 0, 0, {-24, true}},
      // 10 lines: forward refused, End and Home go negative, back to 0.
      {kDown, 0, 10, {0, false}},
      {kRight, 0, 10, {0, false}},
      {kPageDown, 0, 10, {0, false}},
      {kEnd, 0, 10, {-14, true}},
      {kHome, 0, 10, {-14, true}},
      {kDown, -14, 10, {-14, false}},
      {kUp, -14, 10, {0, true}},
      {kLeft, -14, 10, {0, true}},
      {kPageUp, -14, 10, {0, true}},
      // Exactly 24 lines: nothing moves.
      {kDown, 0, 24, {0, false}},
      {kPageDown, 0, 24, {0, false}},
      {kEnd, 0, 24, {0, true}},
      {kHome, 0, 24, {0, true}},
      // 25 lines.
      {kDown, 0, 25, {1, true}},
      {kDown, 1, 25, {1, false}},
      {kPageDown, 0, 25, {1, true}},
      {kPageDown, 1, 25, {1, false}},
      {kEnd, 0, 25, {1, true}},
      {kHome, 1, 25, {0, true}},
      {kPageUp, 1, 25, {0, true}},
      {kUp, 1, 25, {0, true}},
      // 100 lines: pages of 24, the last one short.
      {kPageDown, 0, 100, {24, true}},
      {kPageDown, 24, 100, {48, true}},
      {kPageDown, 48, 100, {72, true}},
      {kPageDown, 72, 100, {76, true}},
      {kPageDown, 76, 100, {76, false}},
      {kPageUp, 76, 100, {52, true}},
      {kPageUp, 52, 100, {28, true}},
      {kPageUp, 28, 100, {4, true}},
      {kPageUp, 4, 100, {0, true}},
      {kPageUp, 0, 100, {0, true}},
      {kEnd, 3, 100, {76, true}},
      {kHome, 76, 100, {0, true}},
      {kDown, 75, 100, {76, true}},
      {kRight, 75, 100, {76, true}},
      {kDown, 76, 100, {76, false}},
      {kUp, 76, 100, {75, true}},
      {kUp, 0, 100, {0, true}},
      // The largest text the pager counts.
      {kEnd, 0, 32767, {32743, true}},
      {kDown, 32742, 32767, {32743, true}},
      {kDown, 32743, 32767, {32743, false}},
      {kPageDown, 32740, 32767, {32743, true}},
      // The arithmetic is 16-bit: t + 24 wraps below N (never reached by the pager).
      {kDown, 32760, 32767, {32761, true}},
      {kPageDown, 32767, 32767, {-32745, true}},
      {kUp, -32768, 0, {32767, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveFor(c.scan, c.t, c.n), c.move) << "scan " << int{c.scan} << ", t " << c.t << ", N " << c.n;
  }
}

TEST(PagerMovesTest, OtherScanCodesAreNoMove) {
  // F1, F10, Insert, Delete, Alt+Q, the keypad 5 and others outside the table.
  namespace scan = platform::pc::pc_scan;
  for (const int scan :
       {scan::kF1, scan::kF10, scan::kInsert, scan::kDelete, scan::kLetterKeys['q' - 'a'], std::uint8_t{76},
        std::uint8_t{0}, std::uint8_t{13}, scan::kAltF10, std::uint8_t{255}}) {
    EXPECT_EQ(MoveFor(static_cast<std::uint8_t>(scan), 0, 100), std::nullopt) << "scan " << scan;
  }
}

}  // namespace
}  // namespace content_test
