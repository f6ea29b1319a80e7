/*
 * Checks how an issue's lines about itself are read, found in a file and used to order a shelf.
 * Field lines go through ParseAbout, which gives back the values it accepted together with a list
 * of problems, and the first test compares both as plain text. FindAboutAtStart is tested on raw
 * file bytes and hands back the section's lines without their line ends. The two shelf tests build
 * their issues with ParseAbout too, so a change in what it accepts can show up there as a wrong
 * order.
 */
#include "content/issue_about.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using content::IssueAbout;
using content::ParseAbout;

struct AboutCase {
  const char* name;
  std::vector<std::string> lines;
  std::string fields;                 // "title|number|date|summary" of what was read
  std::vector<std::string> problems;  // "line: message", each a beginning
};

// Puts the four fields in a fixed order with bars between them. A number or date that was not read
// becomes an empty place, so "|||" stands for nothing read and "|12|2024-02|" for a number and a
// month without title or summary.
std::string Fields(const IssueAbout& about) {
  return about.title + "|" + (about.number ? std::to_string(*about.number) : "") + "|" +
         (about.date ? content::DateText(*about.date) : "") + "|" + about.summary;
}

TEST(ParseAbout, ReadsEveryFieldAndRefusesEveryMalformedLine) {
  // Lines are counted from 1, and blank ones pass without a problem. Values lose the blanks at
  // both ends, and a further Summary: line is joined to the one before with a single space, while
  // a second Title: is refused.
  const std::vector<AboutCase> cases = {
      {"all four",
       {"Title: Night Shift", "Number: 9", "Date: 2026-11-03", "Summary: Ports and", "Summary:  pixels  "},
       "Night Shift|9|2026-11-03|Ports and pixels",
       {}},
      {"a month alone, blank lines, no space after the colon",
       {"", "Date:2024-02", "   ", "Number: 0012"},
       "|12|2024-02|",
       {}},
      {"nothing given says nothing", {}, "|||", {}},
      {"the leap day", {"Date: 2024-02-29"}, "||2024-02-29|", {}},
      {"no leap day", {"Date: 2023-02-29"}, "|||", {"1: Date: \"2023-02-29\": the month has no day 29"}},
      {"month 13", {"Date: 2026-13"}, "|||", {"1: Date: \"2026-13\": there is no month 13"}},
      {"a date in another form", {"Date: 3.11.2026"}, "|||", {"1: Date: \"3.11.2026\": write the date as"}},
      {"a three-digit year", {"Date: 0999-01"}, "|||", {"1: Date: \"0999-01\": the year has four digits"}},
      {"a number that is none",
       {"Number: 9b", "Number: 0", "Number: 123456"},
       "|||",
       {"1: Number: \"9b\" is no issue number", "2: Number: \"0\" is no issue number",
        "3: Number: \"123456\" is no issue number"}},
      {"a field twice: the first holds",
       {"Title: One", "Title: Two"},
       "One|||",
       {"2: a second Title: (the first on line 1)"}},
      {"an empty value", {"Title:   "}, "|||", {"1: Title: has no value"}},
      {"a misspelt field", {"Summery: X"}, "|||", {"1: \"Summery: X\" is no field: write it Summary:"}},
      {"a field in the wrong case",
       {"DATE: 2026-01"},
       "|||",
       {"1: \"DATE: 2026-01\" is no field: write it Date:"}},
      {"a line without a colon, its bytes shown",
       {"\x1b]0;x\x07"},
       "|||",
       {"1: \"\\e]0;x\\a\" is no field: write Title:, Number:, Date: or Summary:"}},
      {"a colour code", {"Title: @X0FNight"}, "|||", {"1: Title: \"@X0FNight\" holds a colour code"}},
      {"a byte the screen acts on",
       {"Summary: a\x07z"},
       "|||",
       {"1: Summary: \"a\\az\" holds a byte the screen"}},
      {"a title too long for the shelf",
       {"Title: " + std::string(61, 'x')},
       "|||",
       {"1: the title is 61 characters; the shelf shows 60"}},
  };
  for (const AboutCase& c : cases) {
    const content::ParsedAbout parsed = ParseAbout(c.lines);
    std::vector<std::string> problems;
    for (const content::AboutProblem& problem : parsed.problems)
      problems.push_back(std::to_string(problem.line) + ": " + problem.message);
    // Stops the test when the counts differ, since the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(problems.size(), c.problems.size()) << c.name << (problems.empty() ? "" : ": " + problems[0]);
    // rfind with position 0 can match nowhere but at the start, so a result of 0 means the message
    // begins with the expected text. The row for "3.11.2026" can thus end at "write the date as"
    // and leave the rest of the wording free.
    for (std::size_t i = 0; i < problems.size(); ++i)
      EXPECT_EQ(problems[i].rfind(c.problems[i], 0), 0u) << c.name << ": " << problems[i];
    // Runs for rows with problems as well: a refused value must leave its field unset, so "Date:
    // 2026-13" has to give "|||".
    EXPECT_EQ(Fields(parsed.about), c.fields) << c.name;
  }
}

TEST(FindAboutAtStart, TakesTheSectionFromTheFilesFirstBytesOnly) {
  const std::string about = "=About=\r\nTitle: T\r\nNumber: 3\r\n=End=\r\n";
  const std::string contents = "=Contents=\r\nA|=A=\r\n=End=\r\n";
  const auto found = content::FindAboutAtStart(contents + about + "=A=\r\nx\r\n=End=\r\n");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->marker_line, 4u);
  EXPECT_TRUE(found->ended);
  // The lines come without their CR LF and without the two marker lines.
  EXPECT_EQ(found->lines, (std::vector<std::string>{"Title: T", "Number: 3"}));

  // Bytes that stop before =End= still give a section, with ended false to tell it from a whole
  // one.
  const auto cut = content::FindAboutAtStart("=About=\r\nTitle: T\r\n");
  ASSERT_TRUE(cut.has_value());
  EXPECT_FALSE(cut->ended);

  EXPECT_FALSE(content::FindAboutAtStart(contents).has_value());
  // Behind the window a shelf does not look: a huge issue costs it no more than a small one.
  const std::string far = std::string(content::kAboutWindow, 'x') + "\r\n" + about;
  // The filler is as long as the window and a line end of two bytes follows, so the marker begins
  // at kAboutWindow + 2.
  EXPECT_FALSE(content::FindAboutAtStart(far).has_value());
  // Behind a Ctrl-Z the reader reads nothing, and neither does the shelf.
  EXPECT_FALSE(content::FindAboutAtStart("\x1a" + about).has_value());
}

TEST(ComesBefore, OrdersNewestFirstByDateThenNumber) {
  // Drops the problems ParseAbout may report, so a mistyped line here would leave its field unset
  // and move the issue in the order.
  const auto issue = [](const char* name, std::vector<std::string> lines) {
    return std::pair<std::string, IssueAbout>{name, ParseAbout(lines).about};
  };
  // Given in the order of their file names, which holds among equals.
  std::vector<std::pair<std::string, IssueAbout>> shelf = {
      issue("a-undated-unnumbered", {}),
      issue("b-undated-2", {"Number: 2"}),
      issue("c-undated-10", {"Number: 10"}),
      issue("d-2025-month", {"Date: 2025-11", "Number: 1"}),
      issue("e-2025-11-02", {"Date: 2025-11-02"}),
      issue("f-2026-01-05-n4", {"Date: 2026-01-05", "Number: 4"}),
      issue("g-2026-01-05-n5", {"Date: 2026-01-05", "Number: 5"}),
      issue("h-2024-12-31", {"Date: 2024-12-31"}),
      issue("i-unnumbered-again", {}),
  };
  // The sort needs a strict weak ordering, so ComesBefore must give false both ways for two equal
  // issues. Being stable, it then leaves a-undated-unnumbered ahead of i-unnumbered-again, as they
  // were given.
  std::stable_sort(shelf.begin(), shelf.end(),
                   [](const auto& a, const auto& b) { return content::ComesBefore(a.second, b.second); });
  std::vector<std::string> order;
  for (const auto& [name, about] : shelf) order.push_back(name);
  // Dates decide before numbers: 2025-11-02 without a number comes before 2025-11 with number 1,
  // as a month alone ranks behind a day within it. Undated issues follow, 10 before 2 because they
  // compare as numbers and not as text, and those with neither come last.
  EXPECT_EQ(order, (std::vector<std::string>{"g-2026-01-05-n5", "f-2026-01-05-n4", "e-2025-11-02",
                                             "d-2025-month", "h-2024-12-31", "c-undated-10", "b-undated-2",
                                             "a-undated-unnumbered", "i-unnumbered-again"}));
}

// A shelf says it is newest first only where an issue gives a date or a
// number; a title and a summary alone leave it in its caller's order.
TEST(ShelfIsNewestFirst, OnlyWhereAnIssueGivesADateOrANumber) {
  // ShelfIsNewestFirst takes a vector of this local type, so it must stay a template that needs no
  // more of an issue than its about member.
  struct Issue {
    IssueAbout about;
  };
  // One inner list holds the lines of one issue, and an empty list is an issue that says nothing.
  const auto shelf = [](std::vector<std::vector<std::string>> abouts) {
    std::vector<Issue> issues;
    for (const auto& lines : abouts) issues.push_back({ParseAbout(lines).about});
    return issues;
  };
  const struct {
    const char* name;
    std::vector<Issue> issues;
    bool newest_first;
  } cases[] = {
      {"no issues", shelf({}), false},
      {"no About", shelf({{}, {}}), false},
      {"a title and summary alone", shelf({{"Title: Winter", "Summary: Boats."}, {}}), false},
      {"a bad date read as none", shelf({{"Date: 2026-13"}, {}}), false},
      {"one date", shelf({{}, {"Date: 2026-11"}}), true},
      {"one number", shelf({{"Number: 3"}, {"Title: Winter"}}), true},
  };
  // The row with month 13 gives false because ParseAbout leaves a refused date unset. One issue
  // with a date or a number is enough for true, whether it stands first or second.
  for (const auto& c : cases) EXPECT_EQ(content::ShelfIsNewestFirst(c.issues), c.newest_first) << c.name;
}

}  // namespace
