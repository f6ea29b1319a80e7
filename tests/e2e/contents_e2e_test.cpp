// A magazine that brings its own menu: the ring, the entries and QUIT from
// its contents section; a bad one ends at start with the run-time error
// report; --section shows one section and ends.
#include <gtest/gtest.h>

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

// One step of the ring, one entry opened and left, one step on to QUIT.
// Every entry in turn is the program tests' sweep, on the virtual clock
// (tests/main/program_test.cpp).
TEST(ContentsEndToEnd, TheMagazinesOwnMenuRollsOpensAnEntryAndQuitsWhereItStands) {
  Reader r(IssueWithContents(EightContents(), {"Ash", "Birch", "Cedar", "Damson", "Elder", "Fir", "Gorse"}),
           Muted());
  ASSERT_TRUE(r.LeaveCoverToMenu());
  EXPECT_EQ(r.MenuRows(), RowsAround(kEight, 4));
  r.term->Down();
  ASSERT_TRUE(r.term->WaitUntil([&] { return r.MenuRows() == RowsAround(kEight, 5); }))
      << testing::PrintToString(r.MenuRows());
  r.term->Enter();
  ASSERT_TRUE(r.WaitFor("PIECE Elder"));
  r.term->Escape();
  ASSERT_TRUE(r.WaitFor("ENU SCREEN"));
  EXPECT_EQ(r.MenuRows(), RowsAround(kEight, 5)) << "back on the entry opened";
  r.term->Down();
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
  EXPECT_EQ(r.MenuRows(), RowsAround(three, 4));
  r.term->Enter();  // entry 4 is One again
  EXPECT_TRUE(r.WaitFor("PIECE One"));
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
                    " line 3: \"Ash\" cannot be a section key (write =Name=, or nothing for QUIT)"}),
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
      r.term->raw_output().find("Runtime error 002 at ExtractSection, finding =Nowhere= in trimel.dat."),
      std::string::npos);
}

}  // namespace
}  // namespace e2e
