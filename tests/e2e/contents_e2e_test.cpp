// A magazine that brings its own menu: the ring, the entries and QUIT from
// its contents section, the bar first on its first entry or the one marked
// start; a bad one ends at start with the run-time error report, every byte
// of what it quotes shown; --section shows one section and ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/e2e/reader.h"

namespace e2e {
namespace {

SessionOptions Muted(std::vector<std::string> more = {}) {
  SessionOptions options;
  options.args = {"--mute"};
  for (std::string& arg : more) options.args.push_back(std::move(arg));
  return options;
}

// A contents section of these lines (first, as the packer writes it), the
// cover, the menu screen, and one article "PIECE <name>" for every name.
std::vector<Section> IssueWithContents(const std::vector<std::string>& contents,
                                       const std::vector<std::string>& articles) {
  std::vector<Section> issue = {{"=Contents=", contents}};
  for (Section& section : StandardIssue()) {
    if (section.key == "=Cover=" || section.key == "=Menu=") issue.push_back(std::move(section));
  }
  for (const std::string& name : articles) issue.push_back({"=" + name + "=", {"@X0FPIECE " + name}});
  return issue;
}

std::string Title(const std::string& text) {
  const std::size_t left = (18 - text.size()) / 2;
  return std::string(left, ' ') + text + std::string(18 - left - text.size(), ' ');
}

// Eight entries, QUIT as the sixth; none of the built-in menu's titles or keys.
const std::vector<std::string> kEight = {"Ash", "Birch", "Cedar", "Damson", "Elder", "QUIT", "Fir", "Gorse"};

std::vector<std::string> EightContents() {
  std::vector<std::string> lines;
  for (const std::string& name : kEight)
    lines.push_back(Title(name) + "|" + (name == "QUIT" ? "" : "=" + name + "="));
  return lines;
}

std::vector<std::string> RowsAround(const std::vector<std::string>& names, int selection) {
  std::vector<std::string> rows;
  const int n = static_cast<int>(names.size());
  for (int offset = -3; offset <= 3; ++offset)
    rows.push_back(Title(names[((selection - 1 + offset) % n + n) % n]));
  return rows;
}

// One step of the ring, one entry opened and left, on to QUIT.
// Every entry in turn is the program tests' sweep, on the virtual clock
// (tests/main/program_test.cpp).
TEST(ContentsEndToEnd, TheMagazinesOwnMenuRollsOpensAnEntryAndQuitsWhereItStands) {
  Reader r(IssueWithContents(EightContents(), {"Ash", "Birch", "Cedar", "Damson", "Elder", "Fir", "Gorse"}),
           Muted());
  ASSERT_TRUE(r.LeaveCoverToMenu());
  EXPECT_EQ(r.MenuRows(), RowsAround(kEight, 1)) << "the bar starts on the first entry";
  r.term->Down();
  ASSERT_TRUE(r.term->WaitUntil([&] { return r.MenuRows() == RowsAround(kEight, 2); }))
      << testing::PrintToString(r.MenuRows());
  r.term->Enter();
  ASSERT_TRUE(r.WaitFor("PIECE Birch"));
  r.term->Escape();
  ASSERT_TRUE(r.WaitFor("ENU SCREEN"));
  EXPECT_EQ(r.MenuRows(), RowsAround(kEight, 2)) << "back on the entry opened";
  for (int step = 0; step < 4; ++step) r.term->Down();
  ASSERT_TRUE(r.term->WaitUntil([&] { return r.MenuRows() == RowsAround(kEight, 6); }))
      << testing::PrintToString(r.MenuRows());
  r.term->Enter();
  ASSERT_TRUE(r.WaitFor("COVER OF THE FIXTURE ISSUE")) << "the cover once more";
  r.term->Enter();
  EXPECT_EQ(r.term->WaitExit(), 0);
  EXPECT_FALSE(r.dir.Exists("$$$$$$$$.$$$"));
}

TEST(ContentsEndToEnd, AListShorterThanTheRingGoesRoundItAgain) {
  const std::vector<std::string> three = {"One", "Two", "QUIT"};
  Reader r(IssueWithContents({Title("One") + "|=One=", Title("Two") + "|=Two=", Title("QUIT") + "|"},
                             {"One", "Two"}),
           Muted());
  ASSERT_TRUE(r.LeaveCoverToMenu());
  EXPECT_EQ(r.MenuRows(), RowsAround(three, 1));
  r.term->Enter();
  EXPECT_TRUE(r.WaitFor("PIECE One"));
}

TEST(ContentsEndToEnd, TheBarStartsOnTheEntryMarkedStart) {
  // Four entries, QUIT the fourth: counted round the ring from entry 4 the
  // first Enter would end the reader.
  const std::vector<std::string> four = {"One", "Two", "Three", "QUIT"};
  for (const int marked : {0, 3, 4}) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < four.size(); ++i) {
      lines.push_back(Title(four[i]) + "|" + (four[i] == "QUIT" ? "" : "=" + four[i] + "="));
      if (static_cast<int>(i) + 1 == marked) lines.back() += "|start";
    }
    Reader r(IssueWithContents(lines, {"One", "Two", "Three"}), Muted());
    ASSERT_TRUE(r.LeaveCoverToMenu()) << marked;
    EXPECT_EQ(r.MenuRows(), RowsAround(four, marked == 0 ? 1 : marked)) << marked;
    r.term->Enter();
    if (marked == 4) {
      ASSERT_TRUE(r.WaitFor("COVER OF THE FIXTURE ISSUE")) << "QUIT, as marked";
      r.term->Enter();
      EXPECT_EQ(r.term->WaitExit(), 0);
    } else {
      EXPECT_TRUE(r.WaitFor("PIECE " + four[static_cast<std::size_t>(marked == 0 ? 0 : marked - 1)]))
          << marked;
    }
  }
}

struct BadContents {
  const char* what;
  std::vector<std::string> lines;
  std::string report;  // after "Runtime error 002 at ReadContents, =Contents="
};

void PrintTo(const BadContents& c, std::ostream* out) { *out << c.what; }

class BadContentsEndToEnd : public testing::TestWithParam<BadContents> {};

TEST_P(BadContentsEndToEnd, EndsAtStartWithTheReportAndCodeTwo) {
  const BadContents& c = GetParam();
  Reader r(IssueWithContents(c.lines, {"Ash"}), Muted());
  EXPECT_EQ(r.term->WaitExit(), 2);
  const std::string expected = "Runtime error 002 at ReadContents, =Contents=" + c.report + ".";
  const std::string& out = r.term->raw_output();
  EXPECT_NE(out.find(expected), std::string::npos) << out;
  EXPECT_EQ(out.find("COVER"), std::string::npos) << "the cover was shown";
  // The report comes after the terminal is given back; nothing of the file acts on it.
  const std::string report = out.substr(std::min(out.find("Runtime error"), out.size()));
  EXPECT_EQ(report.find_first_of("\x1b\x07\x9b"), std::string::npos) << report;
  EXPECT_EQ(NotRestored(*r.term), "");
}

// The contents section's marker is line 2 of the fixture file, behind its title line.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadContentsEndToEnd,
    testing::Values(
        BadContents{"no QUIT", {"Ash|=Ash="}, ": the menu has no QUIT entry (a line TITLE| with no key)"},
        BadContents{"empty", {}, ": the menu has 0 entries; it takes 1 to 99"},
        BadContents{"no end within the first 64 KiB",
                    std::vector<std::string>(3000, std::string(30, 'x') + "|"),
                    ": no \"=End=\" within the first 64 KiB"},
        BadContents{"missing section",
                    {"Ash|=Ash=", "Oak|=Oak=", "QUIT|"},
                    " line 4: entry 2 opens =Oak=, and there is no such section"},
        BadContents{"title too long",
                    {"A title of nineteen|=Ash=", "QUIT|"},
                    " line 3: the title \"A title of nineteen\" is 19 characters; the menu shows 18"},
        BadContents{"no separator",
                    {"Ash =Ash=", "QUIT|"},
                    " line 3: \"Ash =Ash=\" is no entry: write TITLE|=Key=, or TITLE| for QUIT"},
        BadContents{"not a key",
                    {"Ash|Ash", "QUIT|"},
                    " line 3: \"Ash\" cannot be a section key (write =Name=, or nothing for QUIT)"},
        BadContents{"one section opened twice",
                    {"Ash|=Ash=", "Again|=Ash=", "QUIT|"},
                    " line 4: entry 2 opens =Ash=, as entry 1 does: give each section one entry"},
        BadContents{"two entries marked start",
                    {"Ash|=Ash=|start", "QUIT||start"},
                    " line 4: entries 1 and 2 are both marked start: the bar starts on one"},
        // What the file says reaches the terminal only in a form that shows it.
        BadContents{
            "a title that sets the terminal's title and its screen",
            {"\x1b]2;INJECTED\x07\x1b[?1049h", "QUIT|"},
            " line 3: \"\\e]2;INJECTED\\a\\e[?1049h\" is no entry: write TITLE|=Key=, or TITLE| for QUIT"},
        BadContents{
            "a key that clears the screen and fakes a prompt",
            {"Ash|=\x1b[2J\x1b[H$ =", "QUIT|"},
            " line 3: \"=\\e[2J\\e[H$ =\" cannot be a section key (write =Name=, or nothing for QUIT)"},
        BadContents{
            "an 8-bit CSI in a title",
            {std::string("A title \x9b"
                         "31m and more words|=Ash="),
             "QUIT|"},
            " line 3: the title \"A title \u00A231m and more words\" is 27 characters; the menu shows 18"}),
    [](const testing::TestParamInfo<BadContents>& param) {
      std::string name;
      for (const char* p = param.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(SectionEndToEnd, ShowsTheOneSectionInThePagerAndLeavingEndsTheReader) {
  Reader r(StandardIssue(), Muted({"--section", "Opener"}));
  ASSERT_TRUE(r.WaitFor("Opener line 1"));
  r.term->Down();
  EXPECT_TRUE(r.WaitFor("Opener line 25"));
  r.term->Escape();
  EXPECT_EQ(r.term->WaitExit(), 0);
  EXPECT_EQ(r.term->raw_output().find("COVER"), std::string::npos) << "no cover, not even at the end";
  EXPECT_FALSE(r.dir.Exists("$$$$$$$$.$$$"));
}

TEST(SectionEndToEnd, AMissingSectionGivesTheRunTimeErrorReport) {
  Reader r(StandardIssue(), Muted({"--section=Nowhere"}));
  EXPECT_EQ(r.term->WaitExit(), 2);
  EXPECT_NE(
      r.term->raw_output().find("Runtime error 002 at ExtractSection, finding =Nowhere= in trimel.dat (it "
                                "holds =Cover= =Menu= =Gallery= =Crew-News="),
      std::string::npos)
      << r.term->raw_output();
}

TEST(SectionEndToEnd, AMisspeltSectionGetsDidYouMean) {
  Reader r(StandardIssue(), Muted({"--section", "Openr"}));
  EXPECT_EQ(r.term->WaitExit(), 2);
  EXPECT_NE(
      r.term->raw_output().find(
          "Runtime error 002 at ExtractSection, finding =Openr= in trimel.dat (did you mean =Opener=?)."),
      std::string::npos)
      << r.term->raw_output();
}

// A link to an article: straight into it at its line, no cover; leaving it
// shows the menu with its entry under the bar, and the run goes on as ever.
TEST(OpenEndToEnd, StartsInTheArticleAtItsLineAndLeavesToTheMenuOnItsEntry) {
  Reader r(StandardIssue(), Muted({"--open=Opener/20"}));
  ASSERT_TRUE(r.WaitFor("Opener line 43"));
  EXPECT_EQ(r.term->RowText(1).rfind("Opener line 20", 0), 0u) << r.term->RowText(1);
  // Cleared in the colours a menu pass leaves, black on black: the cursor
  // hidden, as in an article opened from the menu.
  r.term->WaitQuiet();
  EXPECT_FALSE(r.term->cursor_visible());
  EXPECT_EQ(r.term->raw_output().find("COVER"), std::string::npos) << "no cover first";
  r.term->Escape();
  ASSERT_TRUE(r.WaitForMenu(4)) << "Issue Opener, entry 4, under the bar";
  r.term->Escape();
  ASSERT_TRUE(r.WaitFor("COVER OF THE FIXTURE ISSUE"));
  r.term->Enter();
  EXPECT_EQ(r.term->WaitExit(), 0);
}

TEST(OpenEndToEnd, AnArticleNoEntryOpensStartsAtTheCover) {
  Reader r(StandardIssue(), Muted({"--open=Nowhere/3"}));
  ASSERT_TRUE(r.WaitFor("COVER OF THE FIXTURE ISSUE"));
  ASSERT_TRUE(r.LeaveCoverToMenu());
}

}  // namespace
}  // namespace e2e
