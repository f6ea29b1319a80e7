/*
 * Checks the 80 x 25 text screen: how written bytes move the cursor, change cells and scroll, and
 * how moving, clearing and colouring behave. The write cases run from a table against a screen
 * with a different letter in each row, and every cell is compared afterwards, so a stray change
 * shows as well as a missing one. Each test builds its own ScreenModel, so none depends on
 * another.
 */
#include "platform/pc/screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::pc {
namespace {

constexpr std::uint8_t kOld = 0x07;      // attribute of the rows before the write
constexpr std::uint8_t kCurrent = 0x1E;  // yellow on blue, the colours written in

// Row r holds the letter 'a' + r - 1 everywhere, so that a scroll shows.
ScreenModel LetteredScreen() {
  ScreenModel screen;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      screen.At(column, row) = Cell{static_cast<std::uint8_t>('a' + row - 1), kOld};
    }
  }
  // Set after the rows are filled, so the current colours (14 on 1, which is 0x1E) differ from
  // those already in the cells, and a written cell can be told from an old one.
  screen.SetForeground(14);
  screen.SetBackground(1);
  return screen;
}

// A cell's place after the whole write, scroll included: an 'X' written at (80, 25) is looked for
// at (80, 24).
struct CellIs {
  int column, row;
  std::uint8_t glyph, attribute;
};

struct WriteCase {
  const char* name;
  int column, row;  // cursor before
  // A std::string, since one case starts with a zero byte and has to give its length, 5, itself.
  std::string bytes;
  int want_column, want_row;
  std::vector<CellIs> cells;  // checked cells; every other cell is checked against `scrolled`
  bool scrolled = false;      // rows moved up one, new bottom row blank in the current colours
  int want_beeps = 0;
};

const std::vector<WriteCase> kWriteCases = {
    {"glyph in the current colours", 1, 1, "X", 2, 1, {{1, 1, 'X', kCurrent}}},
    {"wraps past column 80", 80, 1, "XY", 2, 2, {{80, 1, 'X', kCurrent}, {1, 2, 'Y', kCurrent}}},
    {"bottom-right cell scrolls", 80, 25, "X", 1, 25, {{80, 24, 'X', kCurrent}}, true},
    {"writing on after the scroll",
     79,
     25,
     "XYZ",
     2,
     25,
     {{79, 24, 'X', kCurrent}, {80, 24, 'Y', kCurrent}, {1, 25, 'Z', kCurrent}},
     true},
    {"13 to column 1", 10, 5, "\r", 1, 5, {}},
    {"10 one row down, column kept", 10, 5, "\n", 10, 6, {}},
    {"10 on the bottom row scrolls", 10, 25, "\n", 10, 25, {}, true},
    {"13 10 on the bottom row", 40, 25, "\r\n", 1, 25, {}, true},
    {"8 one column left", 10, 5, "\b", 9, 5, {}},
    {"8 not past column 1", 1, 5, "\b\b", 1, 5, {}},
    {"7 beeps and shows nothing", 10, 5, "\a\a", 10, 5, {}, false, 2},
    {"other control bytes show as glyphs",
     1,
     1,
     std::string("\0\x01\t\x1b\x7f", 5),
     6,
     1,
     {{1, 1, 0, kCurrent},
      {2, 1, 1, kCurrent},
      {3, 1, 9, kCurrent},
      {4, 1, 27, kCurrent},
      {5, 1, 127, kCurrent}}},
    {"8 then a glyph overwrites", 10, 5, "A\bB", 11, 5, {{10, 5, 'B', kCurrent}}},
};

TEST(ScreenModelTest, WriteCharFollowsTheTextModeRules) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.name);
    ScreenModel screen = LetteredScreen();
    screen.MoveCursor(c.column, c.row);
    for (char ch : c.bytes) screen.WriteChar(static_cast<std::uint8_t>(ch));
    EXPECT_EQ(screen.cursor_column, c.want_column);
    EXPECT_EQ(screen.cursor_row, c.want_row);
    EXPECT_EQ(screen.pending_beeps, c.want_beeps);
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        // The expected cell is built in layers, and later ones win: the row's letter, the blank
        // bottom row, then the listed cells. After a scroll row 24 expects 'a' + 23 + 1 = 'y', the
        // letter of the old row 25, and the 'Z' listed at (1, 25) replaces a blank.
        Cell want{static_cast<std::uint8_t>('a' + row - 1 + (c.scrolled ? 1 : 0)), kOld};
        if (c.scrolled && row == kRows) want = Cell{' ', kCurrent};
        for (const CellIs& w : c.cells) {
          if (w.column == column && w.row == row) want = Cell{w.glyph, w.attribute};
        }
        // ASSERT stops at the first wrong cell; one missed scroll would otherwise report nearly
        // all 2000.
        ASSERT_EQ(screen.At(column, row), want) << "cell " << column << "," << row;
      }
    }
  }
}

TEST(ScreenModelTest, MoveCursorOffTheScreenLeavesTheCursor) {
  // A move with either coordinate off the screen is dropped whole, not clamped: (81, 1) leaves row
  // 9 as well as column 7.
  const std::vector<std::pair<int, int>> off = {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-3, 30}, {81, 26}};
  for (const auto& [column, row] : off) {
    ScreenModel screen;
    screen.MoveCursor(7, 9);
    screen.MoveCursor(column, row);
    EXPECT_EQ(screen.cursor_column, 7) << column << "," << row;
    EXPECT_EQ(screen.cursor_row, 9) << column << "," << row;
  }
  ScreenModel screen;
  screen.MoveCursor(80, 25);
  EXPECT_EQ(screen.cursor_column, 80);
  EXPECT_EQ(screen.cursor_row, 25);
}

TEST(ScreenModelTest, ClearBlanksInTheCurrentColoursAndHomesTheCursor) {
  ScreenModel screen = LetteredScreen();
  screen.MoveCursor(40, 12);
  screen.Clear();
  for (const Cell& cell : screen.cells) ASSERT_EQ(cell, (Cell{' ', kCurrent}));
  EXPECT_EQ(screen.cursor_column, 1);
  EXPECT_EQ(screen.cursor_row, 1);
}

TEST(ScreenModelTest, ColoursKeepEachOtherAndNeverBlink) {
  ScreenModel screen;
  screen.SetForeground(12);
  screen.SetBackground(3);
  EXPECT_EQ(screen.Attribute(), 0x3C);
  // 9 is binary 1001; its top bit would land on the blink bit, so only the 1 is kept and the
  // attribute becomes 0x1C.
  screen.SetBackground(9);  // the blink bit is not a colour
  EXPECT_EQ(screen.Attribute(), 0x1C);
  screen.SetForeground(0x1F);
  EXPECT_EQ(screen.Attribute(), 0x1F);
}

}  // namespace
}  // namespace platform::pc
