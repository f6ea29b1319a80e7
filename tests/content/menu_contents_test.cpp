/*
 * Checks the menu from its packed lines to the ring of titles around the bar. ParseContents turns
 * lines of title, section key and optional start mark into entries and a starting entry, or into
 * problems with line numbers, and ContentsLine writes such a line. FillTitleRing takes a table and
 * a first selection, which must be set before the call, and fills the slots and the current
 * selection from them. Entries are counted from 1 in both parts.
 */
#include "content/menu_contents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/menu_ring.h"

namespace {

using content::ContentsRule;
using content::ParseContents;

// A row that expects problems leaves keys empty, and its start_entry is never compared.
struct ContentsCase {
  const char* name;
  std::vector<std::string> lines;
  std::size_t start_entry;
  std::vector<std::string> keys;      // of the entries, when the menu holds
  std::vector<std::string> problems;  // "line: message"
};

TEST(ParseContents, ReadsTheEntriesTheStartMarkAndEveryRule) {
  // A closing |start is taken off as the mark, while other bars stay part of the key: =A|B= holds
  // as a key, and =Ash=|first is refused as one.
  const std::vector<ContentsCase> cases = {
      {"the bar starts on the first entry", {"Ash|=Ash=", "QUIT|"}, 1, {"=Ash=", ""}, {}},
      {"or on the one marked start",
       {"Ash|=Ash=", "Oak|=Oak=|start", "QUIT|"},
       2,
       {"=Ash=", "=Oak=", ""},
       {}},
      {"a QUIT entry may be marked", {"Ash|=Ash=", "QUIT||start"}, 2, {"=Ash=", ""}, {}},
      // Lines packed before the mark existed read as they did: a key with a bar in it stays a key.
      {"a key that holds a bar", {"Ash|=A|B=", "QUIT|"}, 1, {"=A|B=", ""}, {}},
      {"two marked", {"Ash|=Ash=|start", "QUIT||start"}, 1, {}, {"2: entries 1 and 2 are both marked start"}},
      {"one section twice",
       {"Ash|=Ash=", "Again|=Ash=", "QUIT|"},
       1,
       {},
       {"2: entry 2 opens =Ash=, as entry 1 does: give each section one entry"}},
      {"a mark that is none",
       {"Ash|=Ash=|first", "QUIT|"},
       1,
       {},
       {"1: \"=Ash=|first\" cannot be a section key"}},
      // What the issue says of itself is for a shelf: no entry of the menu shows it.
      {"an entry that opens the issue's About",
       {"Ash|=About=", "QUIT|"},
       1,
       {},
       {"1: =About= is what the issue says of itself for a shelf, never shown"}},
      {"the bytes of a bad line shown",
       {"\x1b[2J|=Ash=", "\x1b]0;x\x07", "QUIT|"},
       1,
       {},
       {"2: \"\\e]0;x\\a\" is no entry"}},
  };
  for (const ContentsCase& c : cases) {
    const content::ParsedContents parsed = ParseContents(c.lines);
    std::vector<std::string> problems;
    for (const content::ContentsProblem& problem : parsed.problems)
      problems.push_back(std::to_string(problem.line) + ": " + problem.message);
    // Ends the test on a different count, before the loop below could index past the shorter list.
    ASSERT_EQ(problems.size(), c.problems.size()) << c.name << (problems.empty() ? "" : ": " + problems[0]);
    // Compares beginnings, as rfind from position 0 can match only there, so a row may leave off
    // the end of a long message.
    for (std::size_t i = 0; i < problems.size(); ++i)
      EXPECT_EQ(problems[i].rfind(c.problems[i], 0), 0u) << c.name << ": " << problems[i];
    // What ParseContents leaves in its entries after a problem is not fixed here, so such rows end
    // at this point.
    if (!c.problems.empty()) continue;
    EXPECT_EQ(parsed.start_entry, c.start_entry) << c.name;
    std::vector<std::string> keys;
    for (const content::ContentsEntry& entry : parsed.entries) keys.push_back(entry.section_key);
    EXPECT_EQ(keys, c.keys) << c.name;
  }
  // Both lines open the same section and neither is a QUIT entry. back() takes the last problem,
  // so the rule on the QUIT entry has to be reported after the repeated section.
  EXPECT_EQ(ParseContents({"Ash|=Ash=", "Ash|=Ash="}).problems.back().rule, ContentsRule::kQuitEntry);
  EXPECT_EQ(content::ContentsLine("Oak", "=Oak=", true), "Oak               |=Oak=|start");
  // Reads the written line back: the blanks that pad the title and the mark at the end must be in
  // a form ParseContents accepts.
  EXPECT_EQ(ParseContents({content::ContentsLine("Oak", "=Oak=", true), "QUIT|"}).start_entry, 1u);
}

TEST(MenuRing, StartsOnItsFirstSelectionWithTheRingInOrderAroundIt) {
  std::vector<content::MenuEntry> table;
  // Nine titles for nine slots, so one turn of the ring shows each title once.
  const std::vector<std::string> titles = {"one", "two",   "three", "four", "five",
                                           "six", "seven", "eight", "nine"};
  for (const std::string& title : titles) table.push_back({title, "=" + title + "="});
  // With first 1, slot 3 gives (0 + 3 - 3 + 9) % 9 = 0, "one" under the bar, and slot 0 gives 6,
  // "seven". The added 9 keeps the left side from going negative, where % would give a negative
  // index.
  for (std::int16_t first = 1; first <= 9; ++first) {
    content::MenuRing ring;
    ring.table = table;
    ring.FirstSelection = first;
    content::FillTitleRing(ring);
    EXPECT_EQ(ring.Selection, first);
    // The bar's row is the ring's fourth slot; the slots follow in the table's order.
    for (int slot = 0; slot < 9; ++slot)
      EXPECT_EQ(ring.TitleRing[static_cast<std::size_t>(slot)],
                titles[static_cast<std::size_t>((first - 1 + slot - 3 + 9) % 9)])
          << "first " << first << ", slot " << slot;
    EXPECT_EQ(ring.TitleRingCopy, ring.TitleRing);
  }
  // Nothing is set here, so a MenuRing must come with a first selection of its own that
  // FillTitleRing can use.
  content::MenuRing built_in;
  content::FillTitleRing(built_in);
  EXPECT_EQ(built_in.Selection, 4) << "the design's menu starts on entry 4";
}

}  // namespace
