// The palette fades as a terminal shows them: every level a frame of its own,
// colours rising or falling in order and ending at the VGA values, and the
// indexed-colour terminals still showing the menu in the nearest colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/e2e/reader.h"

namespace e2e {
namespace {

// Cells of the menu, each in a colour of its own: "Q" of "QUIT" in white,
// "C" of "Crew News" in light green, and the bar's first cell, green behind.
constexpr int kWhiteColumn = 61, kWhiteRow = 15;
constexpr int kLightGreenColumn = 58, kLightGreenRow = 14;
constexpr int kBarColumn = 54, kBarRow = 16;

// A channel of 63 at level L of 63, widened from 6 to 8 bits.
int WhiteAtLevel(int level) { return level * 63 / 63 * 255 / 63; }

struct MenuColours {
  char32_t white_glyph = U' ';
  Rgb white, light_green, bar;
};

MenuColours ReadMenuColours(const TerminalSession& t) {
  const ScreenCell q = t.Cell(kWhiteColumn, kWhiteRow);
  return MenuColours{q.ch, q.fg, t.Cell(kLightGreenColumn, kLightGreenRow).fg,
                     t.Cell(kBarColumn, kBarRow).bg};
}

bool NoChannelFalls(const Rgb& from, const Rgb& to) {
  return to.r >= from.r && to.g >= from.g && to.b >= from.b;
}

std::vector<ScreenCell> Snapshot(const TerminalSession& t) {
  std::vector<ScreenCell> cells;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) cells.push_back(t.Cell(column, row));
  return cells;
}

// Keys typed while a screen fades are kept and act in order, each as it was
// typed: an Escape and a Down 150 ms later are two keys however late the
// reader gets to them, and two Escapes in one read are two Escapes.
TEST(FadeEndToEnd, KeysTypedDuringAFadeAllActInOrder) {
  Reader r;
  ASSERT_TRUE(r.term->WaitUntil([&] { return r.term->Contains("COVER OF THE FIXTURE ISSUE"); }, 8000));
  r.term->Escape();                                             // leaves the cover while it still fades in
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // typed apart, as a person types
  r.term->Down();
  r.term->Down();
  EXPECT_TRUE(r.WaitForMenu(6)) << testing::PrintToString(r.MenuRows());
  r.term->SendBytes("\x1b\x1b");  // back to the cover, and out
  EXPECT_EQ(r.term->WaitExit(), 0);
}

// The level a frame shows, from its white; -1 when no level gives that white.
int LevelOfWhite(const Rgb& white) {
  for (int level = 0; level <= 63; ++level) {
    const auto v = static_cast<std::uint8_t>(WhiteAtLevel(level));
    if (white == Rgb{v, v, v}) return level;
  }
  return -1;
}

// Whether levels run strictly one way, from first to last: a terminal that
// lags behind may miss levels (the reader skips those whose time has
// passed), but never sees one twice, out of order, or not the last.
::testing::AssertionResult RunsFromTo(const std::vector<int>& levels, int first, int last) {
  if (levels.empty() || levels.front() != first || levels.back() != last)
    return ::testing::AssertionFailure() << "levels " << testing::PrintToString(levels);
  for (std::size_t k = 1; k < levels.size(); ++k) {
    if (levels[k] < 0 || (first < last ? levels[k] <= levels[k - 1] : levels[k] >= levels[k - 1]))
      return ::testing::AssertionFailure() << "levels " << testing::PrintToString(levels);
  }
  return ::testing::AssertionSuccess();
}

TEST(FadeEndToEnd, TheMenuFadesInAfterTheCoverOneFramePerLevel) {
  Reader r;
  ASSERT_TRUE(r.WaitFor("COVER OF THE FIXTURE ISSUE"));
  std::vector<MenuColours> seen;
  r.term->on_frame = [&] { seen.push_back(ReadMenuColours(*r.term)); };
  r.term->Enter();
  ASSERT_TRUE(r.WaitFor("ENU SCREEN"));
  r.term->on_frame = nullptr;

  // The menu is drawn while the palette is black; from that frame on each
  // frame is one level of the fade-in, and nothing else is presented. A
  // terminal that keeps up sees all 64 (the never-answering terminal below
  // always does); one that lags may miss some in between.
  const auto first =
      std::find_if(seen.begin(), seen.end(), [](const MenuColours& c) { return c.white_glyph == U'Q'; });
  ASSERT_NE(first, seen.end()) << "the menu never showed";
  const std::vector<MenuColours> fade(first, seen.end());
  std::vector<int> levels;
  for (const MenuColours& c : fade) levels.push_back(LevelOfWhite(c.white));
  EXPECT_TRUE(RunsFromTo(levels, 0, 63));
  for (std::size_t k = 1; k < fade.size(); ++k) {
    EXPECT_TRUE(NoChannelFalls(fade[k - 1].light_green, fade[k].light_green)) << "level " << levels[k];
    EXPECT_TRUE(NoChannelFalls(fade[k - 1].bar, fade[k].bar)) << "level " << levels[k];
    if (levels[k] > 0 && levels[k] < 63) {
      EXPECT_GT(fade[k].light_green.g, 0) << "level " << levels[k];
      EXPECT_LT(fade[k].light_green.g, kLightGreen.g) << "level " << levels[k];
    }
  }
  EXPECT_EQ(fade.front().light_green, kBlack);
  EXPECT_EQ(fade.front().bar, kBlack);
  EXPECT_EQ(fade.back().light_green, kLightGreen);
  EXPECT_EQ(fade.back().bar, kGreen);
  EXPECT_EQ(ReadMenuColours(*r.term).white, kWhite) << "and it stays at full brightness";
}

TEST(FadeEndToEnd, AVisitToAnArticleFadesTheMenuOutAndBringsItBackAsItWas) {
  Reader r;
  ASSERT_TRUE(r.LeaveCoverToMenu());
  const std::vector<ScreenCell> before = Snapshot(*r.term);
  std::vector<int> white;  // the white cell's red channel while the menu fades out
  r.term->on_frame = [&] {
    const ScreenCell q = r.term->Cell(kWhiteColumn, kWhiteRow);
    if (q.ch == U'Q' && (white.empty() || white.back() != q.fg.r)) white.push_back(q.fg.r);
  };
  r.term->Enter();
  ASSERT_TRUE(r.WaitFor("Opener line 1"));
  r.term->on_frame = nullptr;
  // Level 63 repeats the colours already shown; levels 62 to 0 each change
  // them, those a lagging terminal misses left out.
  std::vector<int> levels;
  for (const int red : white)
    levels.push_back(LevelOfWhite(
        Rgb{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(red)}));
  ASSERT_FALSE(levels.empty());
  EXPECT_TRUE(RunsFromTo(levels, levels.front(), 0));
  EXPECT_LT(levels.front(), 63);

  r.term->Escape();
  ASSERT_TRUE(r.term->WaitUntil([&] { return !r.term->Contains("Opener line"); }, 8000));
  ASSERT_TRUE(r.WaitFor("ENU SCREEN"));
  const std::vector<ScreenCell> after = Snapshot(*r.term);
  for (std::size_t i = 0; i < before.size(); ++i) {
    ASSERT_EQ(after[i], before[i]) << "column " << i % 80 + 1 << ", row " << i / 80 + 1;
  }
}

// Over a link too slow to carry a level in its 10 ms, the levels whose time
// has passed never go out, and the last level of each fade always does: the
// menu ends in its full colours, as fast as the link lets it.
TEST(FadeEndToEnd, OnASlowLinkAFadeSkipsLevelsAndEndsExact) {
  SessionOptions options;
  options.bytes_per_second = 20000;  // 160 kbit/s: a 24-bit level of the menu takes a few of its 10 ms
  Reader r(StandardIssue(), options);
  ASSERT_TRUE(r.term->WaitForText("COVER OF THE FIXTURE ISSUE", 20000, 500));
  int frames = 0;
  r.term->on_frame = [&] { ++frames; };
  r.term->Enter();
  ASSERT_TRUE(r.term->WaitForText("ENU SCREEN", 20000, 500));
  r.term->on_frame = nullptr;
  EXPECT_LT(frames, 100) << "127 frames where the link keeps up";
  EXPECT_GT(frames, 2);
  const MenuColours end = ReadMenuColours(*r.term);
  EXPECT_EQ(end.white, kWhite);
  EXPECT_EQ(end.light_green, kLightGreen);
  EXPECT_EQ(end.bar, kGreen);
  r.term->Escape();
  ASSERT_TRUE(r.term->WaitUntil([&] { return !r.term->Contains("ENU SCREEN"); }, 20000));
  ASSERT_TRUE(r.term->WaitForText("COVER OF THE FIXTURE ISSUE", 20000, 500));
  r.term->Enter();
  EXPECT_EQ(r.term->WaitExit(20000), 0);
  EXPECT_EQ(NotRestored(*r.term), "");
}

// A terminal that never answers the question asked after every frame gets
// every frame as it comes, as before, and is asked only so often.
TEST(FadeEndToEnd, ATerminalThatNeverAnswersGetsEveryLevel) {
  SessionOptions options;
  options.device_attributes = false;
  Reader r(StandardIssue(), options);
  ASSERT_TRUE(r.WaitFor("COVER OF THE FIXTURE ISSUE"));
  int frames = 0;
  r.term->on_frame = [&] { ++frames; };
  r.term->Enter();
  ASSERT_TRUE(r.WaitFor("ENU SCREEN"));
  r.term->on_frame = nullptr;
  EXPECT_EQ(frames, 127) << "63 levels out, 64 in, whatever the machine's load";
  EXPECT_LE(Occurrences(r.term->raw_output(), "\x1b[c"), 64u);
  r.term->SendBytes("\x03");
  EXPECT_EQ(r.term->WaitExit(), 255);
}

// A terminal without 24-bit colour: the palette entries the menu must come out in.
struct IndexedTerminal {
  const char* name;
  const char* term;
  int black, green, light_green, white, light_cyan, yellow, blue;
};

void PrintTo(const IndexedTerminal& t, std::ostream* out) { *out << t.name; }

class FadeIndexedColours : public testing::TestWithParam<IndexedTerminal> {};

TEST_P(FadeIndexedColours, TheCoverAndTheMenuEndInTheNearestColours) {
  const IndexedTerminal& p = GetParam();
  SessionOptions options;
  options.env = {{"TERM", p.term}};
  options.unset_env = {"COLORTERM"};
  Reader r(StandardIssue(), options);
  ASSERT_TRUE(r.WaitFor("COVER OF THE FIXTURE ISSUE"));
  const ScreenCell cover = r.term->Cell(1, 1);
  EXPECT_EQ(cover.fg_index, p.yellow) << "the cover's yellow";
  EXPECT_EQ(cover.bg_index, p.blue) << "on blue";
  r.term->Enter();
  ASSERT_TRUE(r.WaitFor("ENU SCREEN"));
  EXPECT_EQ(r.MenuRows(), MenuRowsAround(4));
  EXPECT_EQ(r.term->Cell(2, 1).fg_index, p.light_cyan) << "the menu screen";
  const int row_colour[] = {p.green, p.light_green, p.white, p.black, p.white, p.light_green, p.green};
  for (int row = 13; row <= 19; ++row) {
    for (int column = 54; column <= 71; ++column) {
      const ScreenCell c = r.term->Cell(column, row);
      if (c.ch == U' ') continue;
      EXPECT_EQ(c.fg_index, row_colour[row - 13]) << "row " << row << ", column " << column;
      EXPECT_EQ(c.bg_index, row == 16 ? p.green : p.black) << "row " << row << ", column " << column;
    }
  }
}

// Nearest of the xterm cube and grey ramp; and of the sixteen SGR colours,
// the background only from the first eight.
INSTANTIATE_TEST_SUITE_P(
    Terminals, FadeIndexedColours,
    testing::Values(IndexedTerminal{"Palette256", "xterm-256color", 16, 34, 83, 231, 87, 227, 19},
                    IndexedTerminal{"Standard16", "xterm", 0, 2, 10, 15, 14, 11, 4}),
    [](const testing::TestParamInfo<IndexedTerminal>& terminal) { return terminal.param.name; });

}  // namespace
}  // namespace e2e
