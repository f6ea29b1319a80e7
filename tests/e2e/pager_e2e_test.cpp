// The article pager in a real terminal emulator: the window's moves, the
// ways back to the menu, and rows that are overwritten rather than cleared.
#include <gtest/gtest.h>

#include <array>

#include "tests/e2e/reader.h"

namespace e2e {
namespace {

constexpr int kWindowRows = 24;

// What the terminal should show of the window: every drawing writes each
// line over its row from column 1 and leaves whatever stood beyond it.
struct WindowPicture {
  // Index 0 is terminal row 1. Each string has to stay 80 characters long to equal RowText, so a
  // drawn line must not be longer than that.
  std::array<std::string, kWindowRows> rows;

  WindowPicture() { rows.fill(std::string(80, ' ')); }

  // Every call draws over what the earlier ones left, so a test has to repeat each move of the
  // window here in the same order; starting from a fresh picture would lose the tails.
  void Draw(const std::vector<std::string>& text, int top) {
    for (int k = 0; k < kWindowRows; ++k) {
      const std::size_t line = static_cast<std::size_t>(top + k);
      // As many characters go out as come in, which keeps the row's length. A blank line replaces
      // nothing, and a row below the last line of the text keeps its old content.
      if (line < text.size()) rows[static_cast<std::size_t>(k)].replace(0, text[line].size(), text[line]);
    }
  }
};

// The silent form for WaitUntil, which may ask while the drawing is still incomplete; ExpectWindow
// is the one that reports the row that differs.
bool ShowsWindow(const Reader& r, const WindowPicture& picture) {
  for (int row = 1; row <= kWindowRows; ++row) {
    if (r.term->RowText(row) != picture.rows[static_cast<std::size_t>(row - 1)]) return false;
  }
  return true;
}

// The ASSERT_EQ leaves only this function, at the first row that differs: the calling test is
// marked as failed but runs on.
void ExpectWindow(const Reader& r, const WindowPicture& picture, const std::string& context) {
  for (int row = 1; row <= kWindowRows; ++row) {
    ASSERT_EQ(r.term->RowText(row), picture.rows[static_cast<std::size_t>(row - 1)])
        << context << ", row " << row;
  }
  EXPECT_EQ(r.term->RowText(25), std::string(80, ' ')) << context << ": row 25 lies outside the window";
}

// From the cover to the menu, then Enter on the entry under the bar.
bool OpenFromMenu(Reader& r, const std::string& first_text) {
  // Enter must wait until the menu is up, since on the cover it only leads there. The bar starts
  // on entry 4, the one that opens =Opener=.
  if (!r.LeaveCoverToMenu()) return false;
  r.term->Enter();
  return r.WaitFor(first_text);
}

struct Move {
  const char* name;
  void (*press)(TerminalSession&);
  int top;  // lines above the window afterwards
};

// Plain functions around the session's methods, so that a table can hold each key as a simple
// function pointer.
void PageDown(TerminalSession& t) { t.PageDown(); }
void PageUp(TerminalSession& t) { t.PageUp(); }
void End(TerminalSession& t) { t.End(); }
void Home(TerminalSession& t) { t.Home(); }
void Down(TerminalSession& t) { t.Down(); }
void Up(TerminalSession& t) { t.Up(); }
void Right(TerminalSession& t) { t.Right(); }
void Left(TerminalSession& t) { t.Left(); }

TEST(PagerEndToEnd, TheKeysMoveTheWindowOverAHundredLines) {
  const std::vector<std::string> text = NumberedLines("Opener", 100);
  Reader r;
  ASSERT_TRUE(OpenFromMenu(r, "Opener line 1"));
  WindowPicture picture;
  picture.Draw(text, 0);
  ExpectWindow(r, picture, "on entry");
  EXPECT_EQ(r.term->Cell(1, 1).fg, kLightGrey) << "the window is drawn again after the fade-in";

  // Each top follows from the one before, so an entry cannot be moved or dropped alone. A page is
  // 24 lines, and the last top is 100 - 24 = 76: from 72 Page Down would reach 96 and stops at 76,
  // and from 4 Page Up would reach -20 and stops at 0.
  const Move moves[] = {
      {"Page Down", PageDown, 24},
      {"Page Down", PageDown, 48},
      {"Page Down", PageDown, 72},
      {"Page Down", PageDown, 76},
      {"Page Down refused", PageDown, 76},
      {"Page Up", PageUp, 52},
      {"Page Up", PageUp, 28},
      {"Page Up", PageUp, 4},
      {"Page Up", PageUp, 0},
      {"Page Up at the top", PageUp, 0},
      {"End", End, 76},
      {"Down at the end", Down, 76},
      {"Home", Home, 0},
      {"Down", Down, 1},
      {"Right", Right, 2},
      {"Up", Up, 1},
      {"Left", Left, 0},
      {"Up at the top", Up, 0},
      {"End again", End, 76},
      {"Up from the end", Up, 75},
      {"Page Down near the end", PageDown, 76},
  };
  std::string path;
  for (const Move& move : moves) {
    path += std::string(path.empty() ? "" : ", ") + move.name;
    move.press(*r.term);
    picture.Draw(text, move.top);
    ASSERT_TRUE(r.term->WaitUntil([&] { return ShowsWindow(r, picture); }, 8000))
        << path << ": row 1 shows " << r.term->RowText(1);
    // A refused move redraws nothing: once the reader has read the key, a
    // wrong one shows up here.
    ASSERT_TRUE(r.term->WaitTypedRead()) << path;
    r.term->WaitQuiet();
    ExpectWindow(r, picture, path);
  }
}

// The parked cursor's block covers the first cell of the menu screen.
constexpr const char* kMenuShown = "ENU SCREEN";

struct LeaveKey {
  const char* name;
  void (*press)(TerminalSession&);
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// bytes.
void PrintTo(const LeaveKey& key, std::ostream* out) { *out << key.name; }

class PagerLeaveKey : public testing::TestWithParam<LeaveKey> {};

TEST_P(PagerLeaveKey, LeadsBackToTheSameMenuWhichThenStillMoves) {
  Reader r;
  ASSERT_TRUE(OpenFromMenu(r, "Opener line 1"));
  r.term->PageDown();
  ASSERT_TRUE(r.term->WaitUntil([&] { return r.term->RowText(1).starts_with("Opener line 25"); }, 8000));
  GetParam().press(*r.term);
  ASSERT_TRUE(r.term->WaitUntil([&] { return !r.term->Contains("Opener line"); }, 8000))
      << "the pager fades out and clears the screen";
  ASSERT_TRUE(r.WaitFor(kMenuShown));
  EXPECT_EQ(r.MenuRows(), MenuRowsAround(4));
  EXPECT_EQ(r.term->Cell(54, 16).bg, kGreen) << "the bar is back on row 16";
  EXPECT_EQ(r.term->Cell(55, 16).fg, kBlack);
  r.term->Down();
  EXPECT_TRUE(r.WaitForMenu(5)) << "Down after the visit: " << testing::PrintToString(r.MenuRows());
}

void PressEnter(TerminalSession& t) { t.Enter(); }
void PressEscape(TerminalSession& t) { t.Escape(); }
void TypeCapitalQ(TerminalSession& t) { t.Type("Q"); }
void TypeSmallQ(TerminalSession& t) { t.Type("q"); }

// GoogleTest takes only letters, digits and underscores in these names and wants them unique,
// hence words such as CapitalQ for the keys.
std::string LeaveKeyName(const testing::TestParamInfo<LeaveKey>& key) { return key.param.name; }

INSTANTIATE_TEST_SUITE_P(Keys, PagerLeaveKey,
                         testing::Values(LeaveKey{"Enter", PressEnter}, LeaveKey{"Escape", PressEscape},
                                         LeaveKey{"CapitalQ", TypeCapitalQ}, LeaveKey{"SmallQ", TypeSmallQ}),
                         LeaveKeyName);

TEST(PagerEndToEnd, AnotherEntryOpensFromAMovedMenuAndTheCoverEndsTheRun) {
  Reader r;
  ASSERT_TRUE(r.LeaveCoverToMenu());
  r.term->Down();
  ASSERT_TRUE(r.WaitForMenu(5));
  r.term->Enter();
  ASSERT_TRUE(r.WaitFor("ARTICLE =Funding="));
  EXPECT_EQ(r.term->RowText(2), std::string(80, ' ')) << "a one-line article";
  r.term->Type("q");
  ASSERT_TRUE(r.term->WaitUntil([&] { return !r.term->Contains("ARTICLE =Funding="); }, 8000));
  ASSERT_TRUE(r.WaitFor(kMenuShown));
  EXPECT_EQ(r.MenuRows(), MenuRowsAround(5)) << "the entry last opened stays under the bar";
  r.term->Down();
  EXPECT_TRUE(r.WaitForMenu(6)) << testing::PrintToString(r.MenuRows());
  // In the pager Q goes back to the menu, in the menu it goes on to the cover. Enter on this
  // closing cover ends the run, whereas on the first one it opens the menu.
  r.term->Type("Q");
  ASSERT_TRUE(r.WaitFor("COVER OF THE FIXTURE ISSUE"));
  EXPECT_TRUE(r.dir.Exists("$$$$$$$$.$$$")) << "the cover is shown from the temporary file";
  r.term->Enter();
  EXPECT_EQ(r.term->WaitExit(), 0);
  EXPECT_FALSE(r.dir.Exists("$$$$$$$$.$$$"));
  EXPECT_FALSE(r.term->alt_screen());
}

TEST(PagerEndToEnd, AShorterOrBlankLineLeavesTheTailOfTheLongerOneStanding) {
  std::vector<Section> issue = StandardIssue();
  std::vector<std::string> text = {"first line", "A LONG LINE WHOSE TAIL STAYS STANDING", "short", ""};
  // These make 34 lines, so the window of 24 has room for the two moves down; the first four lines
  // alone would all fit in it.
  for (const std::string& line : NumberedLines("filler", 30)) text.push_back(line);
  issue.back() = Section{"=Opener=", text};
  Reader r(issue);
  ASSERT_TRUE(OpenFromMenu(r, "first line"));
  r.term->Down();
  ASSERT_TRUE(r.term->WaitUntil([&] { return r.term->RowText(1).starts_with("A LONG"); }, 8000))
      << r.term->RowText(1);
  EXPECT_EQ(r.term->Text(1, 1, 37), "A LONG LINE WHOSE TAIL STAYS STANDING");
  // The five letters of "short" cover "A LON", and the rest of the long line, from its G on,
  // stays.
  EXPECT_EQ(r.term->Text(1, 2, 37), "shortG LINE WHOSE TAIL STAYS STANDING") << "short over long";
  EXPECT_EQ(r.term->Text(1, 3, 10), "short     ") << "a blank line draws nothing";
  r.term->Down();
  // Row 2 looks the same before and after this move, so it cannot tell when the move is drawn; row
  // 3 changes from "short" to the first filler line.
  ASSERT_TRUE(r.term->WaitUntil([&] { return r.term->RowText(3).starts_with("filler"); }, 8000))
      << r.term->RowText(3);
  EXPECT_EQ(r.term->Text(1, 1, 37), "shortG LINE WHOSE TAIL STAYS STANDING");
  EXPECT_EQ(r.term->Text(1, 2, 37), "shortG LINE WHOSE TAIL STAYS STANDING") << "the blank line over it";
  EXPECT_EQ(r.term->Text(1, 3, 10), "filler lin") << "a longer line covers the rest";
}

}  // namespace
}  // namespace e2e
