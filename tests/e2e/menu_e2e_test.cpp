// The rolling menu and the ways out, in a real terminal emulator.
#include <gtest/gtest.h>

#include "tests/e2e/reader.h"

namespace e2e {
namespace {

// first_entry is the entry on the top row, 13; the bar on row 16 is three further on, so 1 checks
// the rows around entry 4. The sum may pass the end of the fifteen-entry ring: 13 gives 16, which
// stands for entry 1.
void ExpectMenuRows(const Reader& r, int first_entry, const std::string& context) {
  EXPECT_EQ(r.MenuRows(), MenuRowsAround(first_entry + 3)) << context;
}

TEST(MenuEndToEnd, ShowsSevenRowsInTheirColoursWithTheBarOnEntryFour) {
  Reader r;
  ASSERT_TRUE(r.LeaveCoverToMenu());
  ExpectMenuRows(r, 1, "start");
  // From row 13 down, mirrored about the bar: index 3 is row 16, black on green.
  const Rgb fg[] = {kGreen, kLightGreen, kWhite, kBlack, kWhite, kLightGreen, kGreen};
  for (int row = 13; row <= 19; ++row) {
    for (int col = 54; col <= 71; ++col) {
      const ScreenCell c = r.term->Cell(col, row);
      // A space shows no foreground, so only its background is checked.
      if (c.ch != U' ') {
        EXPECT_EQ(c.fg, fg[row - 13]) << "row " << row << " col " << col;
      }
      EXPECT_EQ(c.bg, row == 16 ? kGreen : kBlack) << "row " << row << " col " << col;
    }
  }
  // The menu screen stands behind the rows in its colours.
  EXPECT_EQ(r.term->Text(2, 1, 10), "ENU SCREEN");
  // The fixture's @X0B means background 0 and foreground 11, light cyan.
  EXPECT_EQ(r.term->Cell(2, 1).fg, kLightCyan);
  // The parked cursor: a black block over the top left cell.
  EXPECT_EQ(r.term->Cell(1, 1).ch, U'\u2588');
  EXPECT_EQ(r.term->Cell(1, 1).fg, kBlack);
}

TEST(MenuEndToEnd, UpAndDownRollTheRingAndTypedLettersMoveToo) {
  Reader r;
  ASSERT_TRUE(r.LeaveCoverToMenu());
  r.term->Down();
  r.WaitForMenu(5);
  ExpectMenuRows(r, 2, "after Down");
  // Capital H steps up as the Up key does: from 5 through 4, 3 and 2 to 1.
  r.term->Type("HHHH");
  r.WaitForMenu(1);
  ExpectMenuRows(r, 13, "after four H");
  r.term->Type("ph");
  r.term->Left();
  // Ignored keys give no change to wait for; without this pause the check could pass before the
  // reader had taken them in.
  r.term->WaitQuiet();
  ExpectMenuRows(r, 13, "p, h and Left do nothing");
  // Up from entry 1 wraps round to 15.
  r.term->Up();
  r.WaitForMenu(15);
  EXPECT_EQ(r.MenuRow(16), MenuTitle(15));
}

struct WayOut {
  const char* name;
  void (*press)(TerminalSession&);
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

void PressEscape(TerminalSession& t) { t.Escape(); }
void TypeCapitalQ(TerminalSession& t) { t.Type("Q"); }
void TypeSmallQ(TerminalSession& t) { t.Type("q"); }
void PressPageDown(TerminalSession& t) { t.PageDown(); }
void PressAltF10(TerminalSession& t) { t.Function(10, true); }
// The bar starts on entry 4, so one step up puts it on entry 3, the one that leaves.
void EnterOnQuit(TerminalSession& t) {
  t.Up();
  t.Enter();
}

class MenuWayOut : public testing::TestWithParam<WayOut> {};

TEST_P(MenuWayOut, ShowsTheCoverAndEndsCleanly) {
  Reader r;
  ASSERT_TRUE(r.LeaveCoverToMenu());
  GetParam().press(*r.term);
  ASSERT_TRUE(r.WaitFor("COVER OF THE FIXTURE ISSUE")) << "the cover once more";
  // Leaving the menu does not end the run yet: the closing cover still takes an Enter.
  r.term->Enter();
  EXPECT_EQ(r.term->WaitExit(), 0);
  EXPECT_EQ(NotRestored(*r.term), "");
  EXPECT_FALSE(r.dir.Exists("$$$$$$$$.$$$")) << "the temporary file is gone";
}

INSTANTIATE_TEST_SUITE_P(Ways, MenuWayOut,
                         testing::Values(WayOut{"Escape", PressEscape}, WayOut{"CapitalQ", TypeCapitalQ},
                                         WayOut{"SmallQ", TypeSmallQ}, WayOut{"PageDown", PressPageDown},
                                         WayOut{"AltF10", PressAltF10}, WayOut{"EnterOnQuit", EnterOnQuit}),
                         [](const testing::TestParamInfo<WayOut>& way) { return way.param.name; });

TEST(MenuEndToEnd, CtrlCEndsWithExitCode255AndGivesTheTerminalBack) {
  Reader r;
  ASSERT_TRUE(r.LeaveCoverToMenu());
  // Sent as the byte the key produces, not as a signal; the run ends with no closing cover and no
  // further key.
  r.term->SendBytes("\x03");
  EXPECT_EQ(r.term->WaitExit(), 255);
  EXPECT_FALSE(r.term->alt_screen());
  EXPECT_TRUE(r.term->Contains("^C"));
  // Echo and line editing are bits of c_lflag; left changed, they would spoil the shell that
  // follows.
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
