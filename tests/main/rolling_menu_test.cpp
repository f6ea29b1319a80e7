/*
 * Feeds single key bytes to the menu's key handler and checks what it leaves in the program: the
 * selection, the two title rings, the flags and the section it opened. The fixture puts a memory
 * backend behind the console, fills the ring and installs a recorder as the article handler, so no
 * terminal is needed. Entries count from 1, and the selected one stands in slot 4, the row under
 * the bar, while the ring turns around it.
 */
#include "main/rolling_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "content/menu_ring.h"
#include "content/menu_table.h"
#include "platform/console/console.h"
#include "reader/menu_rows.h"
#include "tests/support/memory_backend.h"

namespace {

using content::MenuTable;
using trimel::ProgramControl;

// Entries count from 1 and the table from 0, so entry 4 reads MenuTable[3]. The entry must already
// be wrapped, since 0 would become a huge index.
std::string Title(int entry) { return std::string(MenuTable[static_cast<std::size_t>(entry - 1)].title); }

// Entry n steps from `from`, wrapped into 1 to 15.
int Wrap(int entry) { return ((entry - 1) % 15 + 15) % 15 + 1; }

// The ring's invariant: slot k holds entry ((Selection + k - 5) mod 15) + 1.
void ExpectRingMatchesSelection(const ProgramControl& p, const std::string& context) {
  for (int k = 1; k <= 15; ++k) {
    // Slot 4 is the selection itself. With Selection 1, slot 1 gives Wrap(-2), which is 13, so the
    // three slots above the bar hold 13, 14 and 15.
    const int entry = Wrap(p.Selection + k - 4);
    EXPECT_EQ(p.TitleRing[k - 1], Title(entry)) << context << ", slot " << k;
    EXPECT_EQ(p.TitleRingCopy[k - 1], Title(entry)) << context << ", copy slot " << k;
  }
}

std::vector<std::string> opened;
void RecordOpen(std::string_view key, reader::PagerStart) { opened.emplace_back(key); }

class RollingMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::console::UseConsoleBackend(&backend);
    // The reset comes first, as it would wipe the ring and the handler set below. Tests with
    // several cases call SetUp again to get back to entry 4.
    program = ProgramControl{};
    content::FillTitleRing(program);
    program.show_article = RecordOpen;
    opened.clear();
  }
  void Press(std::uint8_t key) {
    // Cleared so that the flags read afterwards come from this key alone. QuitRequested is not
    // cleared here and needs SetUp.
    program.KeyHandled = 0;
    program.RedrawMenu = 0;
    program.LastKey = key;
    trimel::HandleMenuKey(program);
  }
  platform::console::MemoryBackend backend;
  ProgramControl program;
};

TEST_F(RollingMenuTest, StartsOnEntryFourWithEntriesOneToSevenInView) {
  EXPECT_EQ(program.Selection, 4);
  ExpectRingMatchesSelection(program, "start");
  reader::DrawMenuRows(program);
  const platform::pc::ScreenModel& s = platform::console::Screen();
  auto row_text = [&](int row) {
    std::string text;
    for (int col = 54; col <= 71; ++col) text += static_cast<char>(s.At(col, row).glyph);
    return text;
  };
  for (int row = 13; row <= 19; ++row) EXPECT_EQ(row_text(row), Title(row - 12)) << "row " << row;
  EXPECT_EQ(row_text(15), "       QUIT       ");
  EXPECT_EQ(row_text(16), "   Issue Opener   ");
}

TEST_F(RollingMenuTest, DrawsEachRowInItsColoursWithTheBarOnRowSixteen) {
  platform::console::ClearScreen();
  reader::DrawMenuRows(program);
  const platform::pc::ScreenModel& s = platform::console::Screen();
  // The high half of each byte is the background, the low half the text colour: 0x20 is black on
  // green for the bar, 0x02 green on black at the edges.
  const std::uint8_t expected[7] = {0x02, 0x0A, 0x0F, 0x20, 0x0F, 0x0A, 0x02};
  for (int row = 13; row <= 19; ++row) {
    for (int col = 54; col <= 71; ++col)
      ASSERT_EQ(s.At(col, row).attribute, expected[row - 13]) << "row " << row << " col " << col;
    // The cells beside the rows must stay as ClearScreen left them, so a title one column too wide
    // fails here.
    EXPECT_EQ(s.At(53, row), (platform::pc::Cell{' ', 0x07})) << "left of row " << row;
    EXPECT_EQ(s.At(72, row), (platform::pc::Cell{' ', 0x07})) << "right of row " << row;
  }
  // Ends in green on black, the cursor behind row 19's text.
  EXPECT_EQ(s.foreground, 2);
  EXPECT_EQ(s.background, 0);
  EXPECT_EQ(s.cursor_column, 72);
  EXPECT_EQ(s.cursor_row, 19);
}

TEST_F(RollingMenuTest, RingKeepsItsInvariantThroughAnyMoves) {
  std::mt19937 random(7);
  for (int step = 0; step < 500; ++step) {
    const bool down = random() % 2 == 0;
    const int before = program.Selection;
    Press(down ? 'P' : 'H');
    EXPECT_EQ(program.Selection, Wrap(before + (down ? 1 : -1)));
    ExpectRingMatchesSelection(program, "step " + std::to_string(step));
    // Stops at the first broken step, which could otherwise be buried under as many as 30 ring
    // failures for each later one.
    if (HasFailure()) return;
  }
}

TEST_F(RollingMenuTest, WrapsBetweenEntryFifteenAndOne) {
  struct Case {
    int from;
    std::uint8_t key;
    int to;
    int rows[7];
  };
  const Case cases[] = {
      {15, 'P', 1, {13, 14, 15, 1, 2, 3, 4}},
      {1, 'H', 15, {12, 13, 14, 15, 1, 2, 3}},
  };
  // The cases share one program: eleven downs lead from 4 to 15, and the first case ends on 1,
  // where the second starts without further presses.
  for (const Case& c : cases) {
    while (program.Selection != c.from) Press('P');
    Press(c.key);
    EXPECT_EQ(program.Selection, c.to);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(program.TitleRing[k], Title(c.rows[k])) << "from " << c.from;
  }
}

TEST_F(RollingMenuTest, ThreeUpsBringEntryOneUnderTheBarAndFifteenMovesComeBack) {
  for (int i = 0; i < 3; ++i) Press('H');
  EXPECT_EQ(program.TitleRing[3], "  Gallery Notes   ");
  Press('H');
  EXPECT_EQ(program.Selection, 15);
  const auto ring = program.TitleRing;
  for (int i = 0; i < 15; ++i) Press('P');
  EXPECT_EQ(program.TitleRing, ring);
}

TEST_F(RollingMenuTest, KeyTable) {
  struct Case {
    const char* name;
    std::uint8_t key;
    int selection_after;  // from 4
    std::int16_t handled, redraw;
    bool quit;
    const char* opened;
  };
  // Scan codes of extended keys share their numbers with letters: Down is 80, which is 'P', and Up
  // is 72, 'H'. So the capitals move the selection, while 'p' and 'h' go unhandled.
  const Case cases[] = {
      {"P / Down", 'P', 5, 1, 0, false, nullptr},
      {"H / Up", 'H', 3, 1, 0, false, nullptr},
      {"p", 'p', 4, 0, 0, false, nullptr},
      {"h", 'h', 4, 0, 0, false, nullptr},
      {"Q / Page Down", 'Q', 4, 1, 0, true, nullptr},
      {"q / Alt+F10", 'q', 4, 1, 0, true, nullptr},
      {"Escape", 27, 4, 1, 0, true, nullptr},
      {"Enter on entry 4", 13, 4, 1, 1, false, "=Opener="},
      {"the 0 of an extended key", 0, 4, 0, 0, false, nullptr},
      {"Left", 75, 4, 0, 0, false, nullptr},
      {"Right", 77, 4, 0, 0, false, nullptr},
      {"Page Up", 73, 4, 0, 0, false, nullptr},
      {"F1", 59, 4, 0, 0, false, nullptr},
  };
  for (const Case& c : cases) {
    SetUp();
    Press(c.key);
    EXPECT_EQ(program.Selection, c.selection_after) << c.name;
    EXPECT_EQ(program.KeyHandled, c.handled) << c.name;
    EXPECT_EQ(program.RedrawMenu, c.redraw) << c.name;
    EXPECT_EQ(program.QuitRequested, c.quit) << c.name;
    if (c.opened) {
      ASSERT_EQ(opened.size(), 1u) << c.name;
      EXPECT_EQ(opened[0], c.opened) << c.name;
    } else {
      EXPECT_TRUE(opened.empty()) << c.name;
    }
    ExpectRingMatchesSelection(program, c.name);
  }
}

TEST_F(RollingMenuTest, EnterOpensEveryEntrysSectionAndQuitLeaves) {
  for (int entry = 1; entry <= 15; ++entry) {
    SetUp();
    while (program.Selection != entry) Press('P');
    Press(13);
    // Entry 3 is the QUIT row: Enter there asks to leave and opens nothing.
    if (entry == 3) {
      EXPECT_TRUE(program.QuitRequested);
      EXPECT_TRUE(opened.empty());
    } else {
      EXPECT_FALSE(program.QuitRequested) << "entry " << entry;
      ASSERT_EQ(opened.size(), 1u) << "entry " << entry;
      EXPECT_EQ(opened[0], MenuTable[entry - 1].section_key);
      EXPECT_EQ(program.Selection, entry) << "the visit leaves the selection";
    }
  }
}

// The ring is built from whatever table the program holds: its counts are
// the table's, not the fifteen of the issue's own.
TEST_F(RollingMenuTest, ARingOfAnotherTableWrapsAtItsOwnSize) {
  static constexpr std::array<content::MenuEntry, 8> kTable = {{
      {"one", "=One="},
      {"two", "=Two="},
      {"three", ""},
      {"four", "=Four="},
      {"five", "=Five="},
      {"six", "=Six="},
      {"seven", "=Seven="},
      {"eight", "=Eight="},
  }};
  program = ProgramControl{};
  // The table must be in place before FillTitleRing, which takes the ring's size from it.
  program.table = kTable;
  content::FillTitleRing(program);
  program.show_article = RecordOpen;
  ASSERT_EQ(program.TitleRing.size(), 8u);
  EXPECT_EQ(program.Selection, 4);
  for (int i = 0; i < 3; ++i) Press('H');
  EXPECT_EQ(program.TitleRing[3], "one");
  // From entry 1 the fourth up wraps to 8, not 15. Eight downs then make a full turn, so Enter
  // opens entry 8.
  Press('H');
  EXPECT_EQ(program.Selection, 8);
  EXPECT_EQ(program.TitleRing[3], "eight");
  EXPECT_EQ(program.TitleRing[4], "one") << "entry 1 follows entry 8";
  const auto ring = program.TitleRing;
  for (int i = 0; i < 8; ++i) Press('P');
  EXPECT_EQ(program.TitleRing, ring) << "eight moves come back";
  EXPECT_EQ(program.TitleRingCopy, ring);
  Press(13);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "=Eight=");
}

}  // namespace
