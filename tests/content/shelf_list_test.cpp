/*
 * Checks how a shelf of issue files is shown and ordered. A file name and its About lines make a
 * ShelfIssue, which OrderShelf sorts in place and ShelfRow turns into one row of text.
 * ShelfRowEntry picks which issue stands in which row around the bar, while the remaining helpers
 * filter file names, make them fit to show and break a summary into lines. The expected texts fix
 * exact widths, so a change of spacing shows up here.
 */
#include "content/shelf_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using content::ShelfIssue;

// Keeps what ParseAbout could read and drops its problems. Without about lines, the issue has
// nothing but its file name.
ShelfIssue Issue(std::string name, std::vector<std::string> about = {}) {
  return {std::move(name), content::ParseAbout(about).about};
}

TEST(ShelfRowEntry, RollsRoundAsTheMenuAndShowsNoIssueTwice) {
  // The bar is slot 3. With 9 issues and entry 0 selected, the slots above it hold 6, 7 and 8. A
  // shelf of fewer than seven leaves slots empty instead of repeating, and an even count puts the
  // odd one out below the bar, as 4 issues with entry 1 selected give "..0123.".
  const struct {
    std::size_t count;
    std::size_t selection;
    std::string rows;  // slot 0 to 6: the entry from 0, or "." for none
  } cases[] = {
      {9, 0, "6780123"}, {9, 8, "5678012"}, {7, 3, "0123456"}, {3, 0, "..201.."},
      {4, 1, "..0123."}, {2, 1, "...10.."}, {1, 0, "...0..."}, {0, 0, "......."},
  };
  for (const auto& c : cases) {
    // One character stands for a slot, which works because the counts here stay below 11 and an
    // entry is a single digit.
    std::string rows;
    for (int slot = 0; slot < content::kShelfRows; ++slot) {
      const auto entry = content::ShelfRowEntry(c.count, c.selection, slot);
      rows += entry ? static_cast<char>('0' + *entry) : '.';
    }
    EXPECT_EQ(rows, c.rows) << c.count << " issues, " << c.selection << " under the bar";
  }
}

TEST(ShelfRow, ShowsTheTitleOrTheFileNameNumberAndDateInTheirColumns) {
  // A row is filled to exactly its width. At 16, "No. 12" takes 6 and the gap 2, which leaves 8
  // for the title: "A very l". At 6, "No. 1" and its gap would need 7, so the number is dropped
  // and the title stays.
  const struct {
    const char* name;
    ShelfIssue issue;
    std::size_t width;
    std::string row;
  } cases[] = {
      {"all of it", Issue("q9.dat", {"Title: Quarterly", "Number: 9", "Date: 2026-12-01"}), 30,
       "Quarterly    No. 9  2026-12-01"},
      {"without an About, the file name says nothing more", Issue("Night Shift 3.DAT"), 20,
       "Night Shift 3       "},
      {"a title cut to leave the number room", Issue("x.dat", {"Title: A very long title", "Number: 12"}), 16,
       "A very l  No. 12"},
      {"a date alone", Issue("x.dat", {"Date: 2025-01"}), 12, "x    2025-01"},
      {"too narrow for the right-hand part", Issue("x.dat", {"Title: T", "Number: 1"}), 6, "T     "},
  };
  for (const auto& c : cases) EXPECT_EQ(content::ShelfRow(c.issue, c.width), c.row) << c.name;
}

// A file name is outside text: what could act on the terminal or on the
// screen shows visibly, and a character without a glyph as "?".
TEST(ShownFileName, ShowsHostileNamesVisiblyInCp437) {
  // Valid UTF-8 becomes the CP437 byte where there is one, so C3 A9 turns into 82, and bytes that
  // are no UTF-8 show as hex escapes. The literal before "evil" is split because its e would
  // otherwise be read as another hex digit.
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"plain.dat", "plain"},
      {"\x1b]0;owned\x07.dat", "\\e]0;owned\\a"},
      {"line\nbreak.dat", "line\\nbreak"},
      {"caf\xC3\xA9.dat", "caf\x82"},
      {"\xFF\xFE.dat", "\\xFF\\xFE"},
      {"\xE2\x80\xAE"
       "evil.dat",
       "\\u202Eevil"},
      {"snow\xE2\x98\x83.dat", "snow?"},
      {"bullet\xE2\x80\xA2.dat", "bullet?"},  // the glyph of byte 7, which the console rings
  };
  for (const auto& c : cases) EXPECT_EQ(content::ShownFileName(c.name), c.shown) << c.shown;
}

TEST(OrderShelf, PutsTheNewestFirstAndKeepsTheNamesOrderAmongEquals) {
  // b.dat is given before a.dat but has to come out after it, so equals are ordered by file name
  // and not by arrival.
  std::vector<ShelfIssue> shelf = {
      Issue("b.dat"),
      Issue("z.dat", {"Date: 2024-01"}),
      Issue("a.dat"),
      Issue("m.dat", {"Date: 2026-02", "Number: 3"}),
      Issue("n.dat", {"Date: 2026-02", "Number: 4"}),
  };
  content::OrderShelf(shelf);
  std::vector<std::string> names;
  for (const ShelfIssue& issue : shelf) names.push_back(issue.file_name);
  EXPECT_EQ(names, (std::vector<std::string>{"n.dat", "m.dat", "z.dat", "a.dat", "b.dat"}));
}

TEST(IsIssueFileName, TakesNameDotDatInAnyCaseAndNoHiddenFile) {
  for (const char* name : {"a.dat", "Issue 9.DAT", "x.Dat"})
    EXPECT_TRUE(content::IsIssueFileName(name)) << name;
  // A leading dot rules a name out even when it ends in .dat, and the ending must be the last
  // thing in the name.
  for (const char* name : {".dat", ".hidden.dat", "a.dat~", "a.txt", "dat", ""})
    EXPECT_FALSE(content::IsIssueFileName(name)) << name;
}

TEST(SummaryLines, BreaksAtSpacesAndSaysWhenMoreWasLeft) {
  // The arguments are the text, the width and the most lines allowed. "three four" has 10
  // characters, one more than the width, so it breaks.
  EXPECT_EQ(content::SummaryLines("one two three four", 9, 3),
            (std::vector<std::string>{"one two", "three", "four"}));
  // The dots count towards the width: "three..." is 8 of 9.
  EXPECT_EQ(content::SummaryLines("one two three four", 9, 2),
            (std::vector<std::string>{"one two", "three..."}));
  // A word longer than the width is cut at the width, and an empty summary gives no lines rather
  // than one empty line.
  EXPECT_EQ(content::SummaryLines("abcdefghijkl", 5, 3), (std::vector<std::string>{"abcde", "fghij", "kl"}));
  EXPECT_EQ(content::SummaryLines("", 5, 3), std::vector<std::string>{});
}

}  // namespace
