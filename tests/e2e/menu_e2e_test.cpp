// The rolling menu and the ways out, in a real terminal emulator.
#include <gtest/gtest.h>

#include "tests/e2e/reader.h"

namespace e2e {
namespace {

std::string Title(int entry) {
  static const char* titles[] = {"  Gallery Notes   ", "    Crew News     ", "       QUIT       ",
                                 "   Issue Opener   ", "  Funding Matters ", "   Sound Corner   ",
                                 " Guest Interview  ", "   Prank Diary    ", "  Contest Rules   ",
                                 "  Pixel Reviews   ", " Staff Favourites ", "  Featured Artist ",
                                 "  Letters (1/2)   ", "  Letters (2/2)   ", "   Rhyme Corner   "};
  return titles[entry - 1];
}

void ExpectMenuRows(const Reader& r, int first_entry, const std::string& context) {
  for (int row = 13; row <= 19; ++row) {
    const int entry = (first_entry - 1 + row - 13) % 15 + 1;
    EXPECT_EQ(r.MenuRow(row), Title(entry)) << context << ", row " << row;
  }
}

TEST(MenuEndToEnd, ShowsSevenRowsInTheirColoursWithTheBarOnEntryFour) {
  Reader r;
  ASSERT_TRUE(r.LeaveCoverToMenu());
  ExpectMenuRows(r, 1, "start");
  const Rgb fg[] = {kGreen, kLightGreen, kWhite, kBlack, kWhite, kLightGreen, kGreen};
  for (int row = 13; row <= 19; ++row) {
    for (int col = 54; col <= 71; ++col) {
      const ScreenCell c = r.term->Cell(col, row);
      if (c.ch != U' ') {
        EXPECT_EQ(c.fg, fg[row - 13]) << "row " << row << " col " << col;
      }
      EXPECT_EQ(c.bg, row == 16 ? kGreen : kBlack) << "row " << row << " col " << col;
    }
  }
  // The menu screen stands behind the rows in its colours.
  EXPECT_EQ(r.term->Text(2, 1, 10), "ENU SCREEN");
  EXPECT_EQ(r.term->Cell(2, 1).fg, kLightCyan);
  // The parked cursor: a black block over the top left cell.
  EXPECT_EQ(r.term->Cell(1, 1).ch, U'\u2588');
  EXPECT_EQ(r.term->Cell(1, 1).fg, kBlack);
}

TEST(MenuEndToEnd, UpAndDownRollTheRingAndTypedLettersMoveToo) {
  Reader r;
  ASSERT_TRUE(r.LeaveCoverToMenu());
  r.term->Down();
  r.term->WaitQuiet();
  ExpectMenuRows(r, 2, "after Down");
  r.term->Type("HHHH");
  r.term->WaitQuiet();
  ExpectMenuRows(r, 13, "after four H");
  r.term->Type("ph");
  r.term->Left();
  r.term->WaitQuiet();
  ExpectMenuRows(r, 13, "p, h and Left do nothing");
  r.term->Up();
  r.term->WaitQuiet();
  EXPECT_EQ(r.MenuRow(16), Title(15));
}

struct WayOut {
  const char* name;
  void (*press)(TerminalSession&);
};

TEST(MenuEndToEnd, EveryWayOutShowsTheCoverAndEndsCleanly) {
  const WayOut ways[] = {
      {"Escape", [](TerminalSession& t) { t.Escape(); }},
      {"Q", [](TerminalSession& t) { t.Type("Q"); }},
      {"q", [](TerminalSession& t) { t.Type("q"); }},
      {"Page Down", [](TerminalSession& t) { t.PageDown(); }},
      {"Alt+F10", [](TerminalSession& t) { t.Function(10, true); }},
      {"Enter on QUIT", [](TerminalSession& t) {
         t.Up();
         t.Enter();
       }},
  };
  for (const WayOut& way : ways) {
    Reader r;
    ASSERT_TRUE(r.LeaveCoverToMenu()) << way.name;
    way.press(*r.term);
    ASSERT_TRUE(r.WaitFor("COVER OF THE FIXTURE ISSUE")) << way.name << ": the cover once more";
    r.term->Enter();
    EXPECT_EQ(r.term->WaitExit(), 0) << way.name;
    EXPECT_FALSE(r.term->alt_screen()) << way.name;
    EXPECT_TRUE(r.term->cursor_visible()) << way.name;
    const termios now = r.term->CurrentModes();
    const termios& was = r.term->initial_modes();
    EXPECT_EQ(now.c_lflag, was.c_lflag) << way.name;
    EXPECT_EQ(now.c_iflag, was.c_iflag) << way.name;
    EXPECT_EQ(now.c_oflag, was.c_oflag) << way.name;
    EXPECT_FALSE(r.dir.Exists("$$$$$$$$.$$$")) << way.name << ": the temporary file is gone";
  }
}

TEST(MenuEndToEnd, CtrlCEndsWithExitCode255AndGivesTheTerminalBack) {
  Reader r;
  ASSERT_TRUE(r.LeaveCoverToMenu());
  r.term->SendBytes("\x03");
  EXPECT_EQ(r.term->WaitExit(), 255);
  EXPECT_FALSE(r.term->alt_screen());
  EXPECT_TRUE(r.term->Contains("^C"));
  EXPECT_EQ(r.term->CurrentModes().c_lflag, r.term->initial_modes().c_lflag);
}

TEST(MenuEndToEnd, AMissingMagazineFileIsReportedOnTheMainScreen) {
  Reader r(std::vector<Section>{});
  EXPECT_EQ(r.term->WaitExit(), 2);
  EXPECT_FALSE(r.term->alt_screen());
  EXPECT_TRUE(r.term->Contains("Runtime error 002 at ")) << r.term->RowText(1);
}

}  // namespace
}  // namespace e2e
