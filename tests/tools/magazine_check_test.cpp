/*
 * Damages a well-formed magazine in one place at a time and checks that the checker names the
 * right line and says the right thing. CleanLines builds the file as numbered lines, the small
 * edit functions return changes to that list, and Changed applies one and joins the result with CR
 * LF for CheckMagazine. The streaming tests drive MagazineChecker directly: Feed any number of
 * times, then Finish once, with findings arriving through a callback. The rest covers files that
 * must give no finding, files with LF alone, and garbage. Expected line numbers rest on the layout
 * of CleanLines, and so on the menu table it reads.
 */
#include "tools/check/magazine_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "content/menu_table.h"

namespace tools::check {
namespace {

using Lines = std::vector<std::string>;

// A magazine that checks clean, laid out so that the cases below can name
// lines by number:
//   1 "=Cover=", 2 its one line, 3 "=End=",
//   4 "=Menu=", 5 to 28 the menu screen's rows 1 to 24, 29 "=End=",
//   30 to 71 the fourteen articles in menu order, three lines each
//   (marker, one line, "=End="): "=Guest=" on 45, "=Rhyme=" on 69.
Lines CleanLines() {
  // Both texts begin with a colour code, because text in front of the first code is a finding in
  // the cover. The menu row's text starts with a blank, since column 1 of row 1 lies under the
  // parked cursor.
  Lines lines = {"=Cover=", "@X0Ecover", "=End=", "=Menu="};
  for (int row = 1; row <= 24; ++row) lines.push_back(row == 1 ? "@X0A menu" : "");
  lines.push_back("=End=");
  // The articles come from the program's own menu table, so the file stays complete when a title
  // or key changes. Adding or removing an entry shifts the line numbers that the cases below
  // expect.
  for (const content::MenuEntry& entry : content::MenuTable) {
    // An entry without a key opens no section; writing one for it would put an empty line where a
    // marker belongs.
    if (entry.section_key.empty()) continue;
    lines.push_back(std::string(entry.section_key));
    lines.push_back("@X0E" + std::string(entry.title));
    lines.push_back("=End=");
  }
  return lines;
}

// The last line gets its CR LF too. Tests of a file that ends without one have to cut it off.
std::string Join(const Lines& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The clean magazine with one change made to its lines (numbered from 1).
std::string Changed(const std::function<void(Lines&)>& change) {
  // A fresh list each time, so one case cannot affect another. The numbers given to a change are
  // those of the clean file, before anything was moved.
  Lines lines = CleanLines();
  change(lines);
  return Join(lines);
}
// The text may hold a CR or LF of its own, which goes into the file as it is; that is how the lone
// CR and lone LF cases are made. The closure keeps copies of its arguments, as it runs after this
// function has returned.
auto Set(std::size_t line, std::string text) {
  return [=](Lines& lines) { lines[line - 1] = text; };
}
// Both ends are included and count from 1: Erase(45, 47) takes out the three lines of "=Guest=",
// and a file of 71 lines then ends at 68.
auto Erase(std::size_t first, std::size_t last) {
  return [=](Lines& lines) {
    lines.erase(lines.begin() + static_cast<long>(first - 1), lines.begin() + static_cast<long>(last));
  };
}
auto InsertBefore(std::size_t line, Lines texts) {
  return [=](Lines& lines) {
    lines.insert(lines.begin() + static_cast<long>(line - 1), texts.begin(), texts.end());
  };
}
// On the clean file the first appended line is number 72.
auto Append(Lines texts) {
  return [=](Lines& lines) { lines.insert(lines.end(), texts.begin(), texts.end()); };
}
// A menu screen row with one character in the given column.
std::string CharAtColumn(char c, std::size_t column) { return std::string(column - 1, ' ') + c; }
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Lines of text between sections, 251 bytes each with the line end, then an About.
Lines AboutBehind(std::size_t filler) {
  Lines lines(filler, std::string(249, 'x'));
  for (const char* line : {"=About=", "Title: T", "=End="}) lines.emplace_back(line);
  return lines;
}

// The message has to contain this text somewhere, so a case can quote the part that matters to it
// and leave the full wording to others.
struct Expected {
  std::size_t line;
  std::string text;  // a part of the message
};

// The findings are complete and in order: one that is not listed here fails the case.
struct FindingCase {
  const char* name;
  std::string bytes;
  std::vector<Expected> findings;
};

TEST(CheckMagazine, ReportsEachFindingAtItsLine) {
  // Shared by three cases at different lines, because it is told at the last line of the text: 68
  // when the section's three lines are gone, 71 when only its marker was spoiled.
  const std::string guest_missing =
      "end of the text: no section \"=Guest=\" for menu entry 7 \" Guest Interview  \"";
  const std::vector<FindingCase> cases = {
      {"missing article", Changed(Erase(45, 47)), {{68, guest_missing}}},
      {"missing cover",
       Changed(Erase(1, 3)),
       {{68, "end of the text: no section \"=Cover=\" for the cover"}}},
      {"missing menu screen",
       Changed(Erase(4, 29)),
       {{45, "end of the text: no section \"=Menu=\" for the menu screen"}}},
      {"no end line",
       Changed(Erase(71, 71)),
       {{70,
         "end of the text: section \"=Rhyme=\" from line 69 has no \"=End=\" line; the reader copies it to "
         "the "
         "end of the text"}}},
      {"key twice",
       Changed(Append({"=Cover=", "@X0Eagain", "=End="})),
       {{72, "section \"=Cover=\" again (first at line 1): the reader only ever uses the first"}}},
      {"line over 255",
       Changed(InsertBefore(4, {std::string(300, 'x')})),
       {{4, "line is 300 characters long; the reader keeps only the first 255"}}},
      {"lone LF",
       Changed(Set(2, "@X0Ea\nb")),
       {{2, "lone LF (no CR in front of it): the reader takes it as text, not as a line end"}}},
      {"lone CR", Changed(Set(2, "@X0Ea\rb")), {{2, "lone CR (no LF behind it) ends this line"}}},
      {"text behind Ctrl-Z",
       Join(CleanLines()) + "\x1A" + "junk",
       {{72, "Ctrl-Z ends the text here; the 4 bytes behind it are never read"}}},
      {"80 visible characters",
       Changed(Set(2, "@X0E" + std::string(80, 'x'))),
       {{2, "line shows 80 characters and wraps past column 80 (79 fit with the line end)"}}},
      {"the issue's About by the shelf's rules",
       Changed(InsertBefore(4, {"=About=", "Title: T", "Date: 2026-13", "=End="})),
       {{6, "the issue's About: Date: \"2026-13\": there is no month 13"}}},
      {"the issue's About where a shelf does not look",
       Changed(Append(AboutBehind(300))),
       {{372, "the issue's About stands behind the file's first 64 KiB, where a shelf looks for it"}}},
      {"wide line in an unknown section",
       Changed(Append({"=Notes=", std::string(90, '-'), "=End="})),
       {{72, "section \"=Notes=\" is never shown"}, {73, "line shows 90 characters"}}},
      {"menu screen of 23 lines",
       Changed(Erase(28, 28)),
       {{4, "the menu screen has 23 lines; it takes exactly 24, rows 1 to 24"}}},
      {"menu screen of 25 lines", Changed(InsertBefore(29, {""})), {{4, "the menu screen has 25 lines"}}},
      {"menu text in column 54 of row 13",
       Changed(Set(17, CharAtColumn('x', 54))),
       {{17,
         "the menu screen shows 'x' in column 54 of row 13, under the rolling menu (columns 54 to 71 of rows "
         "13 "
         "to 19)"}}},
      {"menu text in column 71 of row 19",
       Changed(Set(23, CharAtColumn('#', 71))),
       {{23, "shows '#' in column 71 of row 19"}}},
      {"menu codes do not count as columns",
       Changed(Set(20, "@X02" + CharAtColumn('y', 60))),
       {{20, "shows 'y' in column 60 of row 16"}}},
      {"menu background under the rolling menu",
       Changed(Set(20, "@X1F" + std::string(60, ' '))),
       {{20, "the menu screen colours the background (colour 1) in column 54 of row 16"}}},
      {"background character selects nothing",
       Changed(Set(2, "@X0Ea@XG1b")),
       {{2,
         "colour code \"@XG1\" at character 6: background character 'G' selects nothing (0-7, or 8-F to "
         "keep the background in effect)"}}},
      {"the menu screen's cell (1,1), where the cursor is parked",
       Changed(Set(5, "@X02\xDC\xDC menu")),
       {{5,
         "the menu screen shows '\u2584' in column 1 of row 1, where the reader parks its cursor under a "
         "black block: it always shows black; make it a blank"}}},
      {"a background under the parked cursor",
       Changed(Set(5, "@X10 menu")),
       {{5, "the menu screen colours the background (colour 1) in column 1 of row 1"}}},
      {"the contents' key in small letters",
       Changed(InsertBefore(72, {"=contents=", "Ash|=Ash=", "=End="})),
       {{72,
         "section \"=contents=\" is never shown: the reader looks for \"=Contents=\" exactly, as the "
         "first section (a source named Contents.txt makes it)"}}},
      {"small letters select nothing",
       Changed(Set(2, "@X0Ea@X1eb")),
       {{2, "colour code \"@X1e\" at character 6: foreground character 'e' selects nothing (0-9 or A-F)"}}},
      {"code cut off",
       Changed(Set(2, "@X0Eab@X1")),
       {{2, "colour code \"@X1\" at character 7 is cut off by the end of the line"}}},
      {"bare \"@X\" at the end",
       Changed(Set(2, "@X0Eab@X")),
       {{2, "colour code \"@X\" at character 7 is cut off"}}},
      {"cut at 255 inside a code",
       Changed(Set(2, Repeat("@X0E", 64))),
       {{2, "line is 256 characters long"}, {2, "colour code \"@X0\" at character 253 is cut off"}}},
      {"key inside another section",
       Changed(InsertBefore(3, {"=Menu="})),
       {{3,
         "\"=Menu=\" stands inside section \"=Cover=\" (line 1), and the reader takes it as the marker line "
         "of the "
         "menu screen"},
        {3, "the menu screen has 0 lines"}}},
      {"end line with a space",
       Changed(InsertBefore(71, {"=End= "})),
       {{71, "\"=End= \" is not exactly \"=End=\", so section \"=Rhyme=\" goes on"}}},
      {"marker line with a space",
       Changed(Set(45, " =Guest=")),
       {{45, "\" =Guest=\" is no marker line: the reader looks for \"=Guest=\" exactly"},
        {71, guest_missing}}},
      {"marker line in the wrong case",
       Changed(Set(45, "=guest=")),
       {{45, "section \"=guest=\" is never shown: the reader looks for \"=Guest=\" exactly"},
        {71, guest_missing}}},
      {"section no entry opens",
       Changed(Append({"=Extra=", "@X0Ex", "=End="})),
       {{72, "section \"=Extra=\" is never shown: neither the cover, the menu screen nor a menu entry"}}},
      {"beep byte",
       Changed(Set(2, "@X0Ea\x07")),
       {{2, "byte 0x07 at character 6 beeps instead of showing '\u2022'"}}},
      {"backspace byte",
       Changed(Set(46, "@X0E\x08")),
       {{46, "byte 0x08 at character 5 steps the cursor back instead of showing '\u25D8'"}}},
      {"cover text before its first code",
       Changed(Set(2, "cover")),
       {{2,
         "the first line of \"=Cover=\" shows text before any colour code; the pager draws it black on black "
         "at "
         "first"}}},
      {"a byte order mark in front",
       "\xEF\xBB\xBF" + Join(CleanLines()),
       {{1,
         "the file starts with a byte order mark (bytes EF BB BF), which the reader reads as text: "
         "\"=Cover=\" "
         "on line 1 is then no marker line"},
        {71, "end of the text: no section \"=Cover=\" for the cover"}}},
      {"a byte order mark in front of the contents",
       "\xEF\xBB\xBF=Contents=\r\nAsh|=Ash=\r\nQUIT|\r\n=End=\r\n" + Join(CleanLines()),
       {{1, "\"=Contents=\" on line 1 is then no marker line, and the menu is the built-in one"}}},
      {"article text before its first code",
       Changed(Set(46, "Guest @X0Eb")),
       {{46, "the first line of \"=Guest=\" shows text before any colour code"}}},
  };
  for (const FindingCase& c : cases) {
    const std::vector<Finding> findings = CheckMagazine(c.bytes);
    std::string all;
    for (const Finding& finding : findings) all += "\n  " + FormatFinding("trimel.dat", finding);
    // The counts must match before the loop indexes both lists; a mismatch ends the test and
    // prints all findings of that case.
    ASSERT_EQ(findings.size(), c.findings.size()) << c.name << ":" << all;
    for (std::size_t i = 0; i < findings.size(); ++i) {
      EXPECT_EQ(findings[i].line, c.findings[i].line) << c.name << ":" << all;
      EXPECT_NE(findings[i].message.find(c.findings[i].text), std::string::npos) << c.name << ":" << all;
    }
  }
}

// Fed in pieces of any size, as trimel-check reads a file, the checker
// finds what it finds in the file held whole.
TEST(CheckMagazine, FindsTheSameInAFileFedInPieces) {
  // Picked for what a cut between two pieces could upset: CR LF pairs, markers, the byte order
  // mark, text behind Ctrl-Z, a contents section at the start, and a line of 100,000 characters,
  // longer than the largest piece.
  std::vector<std::string> inputs = {
      Join(CleanLines()),
      Changed(Erase(71, 71)),
      Changed(Erase(28, 28)),
      Changed(InsertBefore(3, {"=Menu="})),
      Changed(Set(2, "@X0Ea\rb")),
      Join(CleanLines()) + "\x1A" + "junk",
      "=Contents=\r\nAsh|=Ash=\r\nAsh|=Ash=\r\n=End=\r\n" + Join(CleanLines()),
      "\xEF\xBB\xBF" + Join(CleanLines()),
      std::string(100000, 'x') + "\r\n" + Join(CleanLines()),
  };
  // A fixed seed, and the generator's values are used directly, so a failure comes back with the
  // same bytes on the next run.
  std::mt19937 random(20261225);
  for (int round = 0; round < 4; ++round) {
    std::string bytes(70000, '\0');
    // Draws from characters that can build markers, codes and line ends, which evenly spread bytes
    // would hardly do. The literal has 15 characters; index 15 is its closing zero byte, so NUL
    // turns up as well.
    for (char& c : bytes) c = "=MenuEd\r\n\x1a@X0\xC9 "[random() % 16];
    inputs.push_back(bytes);
  }
  for (const std::string& bytes : inputs) {
    const std::vector<Finding> whole = CheckMagazine(bytes);
    // Pieces of one byte split each CR LF, marker and code there is; the largest ones can hold a
    // whole small file.
    for (const std::size_t most : {1u, 2u, 7u, 4096u, 65536u}) {
      std::vector<Finding> pieces;
      MagazineChecker checker([&pieces](const Finding& finding) { pieces.push_back(finding); });
      for (std::size_t at = 0; at < bytes.size();) {
        // Between 1 and most bytes, but no more than are left. It cannot be 0, so the loop moves
        // on and ends.
        const std::size_t size = std::min<std::size_t>(bytes.size() - at, 1 + random() % most);
        checker.Feed(std::string_view(bytes).substr(at, size));
        at += size;
      }
      // Missing sections and an unfinished last one can be told only once the end is known, so
      // Finish has to come before the lists are compared.
      checker.Finish();
      ASSERT_EQ(pieces.size(), whole.size()) << "pieces of at most " << most;
      for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(pieces[i].line, whole[i].line) << whole[i].message;
        EXPECT_EQ(pieces[i].message, whole[i].message);
      }
    }
  }
}

// The checker reads as a stream: what it finds early is told while the
// rest of the file is still to come, so that a file takes little memory
// (trimel-check writes each finding out before its next read).
TEST(CheckMagazine, TellsAFindingBeforeTheFileHasEnded) {
  std::vector<Finding> told;
  MagazineChecker checker([&told](const Finding& finding) { told.push_back(finding); });
  checker.Feed("=Cover=\r\n" + std::string(300, 'x') + "\r\n");
  // Far more than the start the checker holds to find the contents section.
  for (int i = 0; i < 2000; ++i) checker.Feed("@X07 a line of the cover, one of many, to fill the start\r\n");
  // This check has to stand before Finish: afterwards a checker that saved everything up for the
  // end would pass as well. It also guards front() against an empty list.
  ASSERT_FALSE(told.empty()) << "nothing told while the file is still to come";
  EXPECT_EQ(told.front().line, 2u);
  EXPECT_EQ(told.front().message, "line is 300 characters long; the reader keeps only the first 255");
  checker.Feed("=End=\r\n");
  checker.Finish();
}

// Each case stays just inside a limit that the findings test oversteps: 79 visible characters
// against 80, or a coloured background that ends at column 53 against one that runs on to 60. A
// checker that grows too strict fails here.
TEST(CheckMagazine, FindsNothingInWellFormedFiles) {
  // A frame drawn close around the rolling menu, touching the cells next to it on four sides but
  // none inside.
  Lines framed_menu = CleanLines();
  // CP437 bytes: a double-line corner, line, corner on row 12.
  framed_menu[4 + 12 - 1] = std::string(52, ' ') + "\xC9" + std::string(18, '\xCD') + "\xBB";
  for (std::size_t row = 13; row <= 19; ++row) {
    // The sides stand in columns 53 and 72 with 18 blanks between them, which leaves columns 54 to
    // 71 empty.
    framed_menu[4 + row - 1] = "@X02" + std::string(52, ' ') + "#" + std::string(18, ' ') + "#";
  }
  // Row 20 is the first below the rolling menu, so characters in columns 54 to 71 are allowed
  // again.
  framed_menu[4 + 20 - 1] = std::string(52, '-') + std::string(20, '#');  // row 20
  std::string no_last_line_end = Join(CleanLines());
  // Cuts off the final CR LF, so that "=End=" is ended by the end of the file.
  no_last_line_end.resize(no_last_line_end.size() - 2);

  const std::vector<std::pair<const char*, std::string>> cases = {
      {"the clean magazine", Join(CleanLines())},
      {"a Ctrl-Z at the very end", Join(CleanLines()) + "\x1A"},
      {"no line end after the last line", no_last_line_end},
      {"79 visible characters", Changed(Set(2, "@X0E" + std::string(79, 'x')))},
      {"8 to F as background keep it", Changed(Set(2, "@X0Ea@X8Fb@XFFc"))},
      {"\"@@\" and a last \"@\"", Changed(Set(2, "@X0E@@X1E@"))},
      {"text between sections", Changed(InsertBefore(4, {"notes", "=End=", "@Xzz", std::string(100, '.')}))},
      {"a marker-like line inside a section", Changed(InsertBefore(3, {"=Notes="}))},
      {"blanks before the first code", Changed(Set(2, "   @X0Ecover"))},
      {"an empty section", Changed(Erase(46, 46))},
      {"a frame around the rolling menu", Join(framed_menu)},
      {"the issue's About, never shown on purpose",
       Changed(
           InsertBefore(4, {"=About=", "Title: T", "Number: 2", "Date: 2026-01-31", "Summary: s", "=End="}))},
      {"menu background set back in time", Changed(Set(20, "@X1F" + std::string(53, ' ') + "@X07"))},
  };
  for (const auto& [name, bytes] : cases) {
    const std::vector<Finding> findings = CheckMagazine(bytes);
    std::string all;
    for (const Finding& finding : findings) all += "\n  " + FormatFinding("trimel.dat", finding);
    EXPECT_TRUE(findings.empty()) << name << ":" << all;
  }
}

TEST(CheckMagazine, ReadsLfOnlyFilesAsTheReaderDoes) {
  // With no CR at all the whole file is one line, cut at 255.
  std::string bytes;
  // The same lines as the clean file but with no CR, so the reader finds no line end in it.
  for (const std::string& line : CleanLines()) bytes += line + "\n";
  const std::vector<Finding> findings = CheckMagazine(bytes);
  ASSERT_FALSE(findings.empty());
  bool long_line = false;
  bool lone_lf = false;
  for (const Finding& finding : findings) {
    // As the whole file is a single line, a finding at any other number would mean that a LF was
    // counted as a line end.
    EXPECT_EQ(finding.line, 1u) << finding.message;
    // Gathered over all findings, because others, such as missing sections, come along with these
    // two and their order is not the point.
    long_line |= finding.message.find("characters long") != std::string::npos;
    lone_lf |= finding.message.find("lone LF") != std::string::npos;
  }
  EXPECT_TRUE(long_line);
  EXPECT_TRUE(lone_lf);
}

TEST(CheckMagazine, SurvivesGarbage) {
  // Inputs that press on one rule at a time: nothing at all, a single byte, long runs of one
  // special character, codes cut short, markers repeated without an end, end lines without a
  // section, and one line of 1 MiB.
  std::vector<std::string> inputs = {
      "",
      std::string(1, '\0'),
      std::string(5000, '\r'),
      std::string(5000, '\n'),
      std::string(5000, '\x1A'),
      std::string(5000, '@'),
      Repeat("@X", 3000),
      Repeat("=Menu=\r\n", 1000),
      Repeat("=End=\r", 1000),
      std::string(1 << 20, 'x'),
  };
  std::mt19937 random(20261222);
  // Five sizes with four rounds each add 20 inputs of arbitrary bytes. They range from a single
  // byte to 100,000.
  for (std::size_t size : {1u, 7u, 300u, 4096u, 100000u}) {
    for (int round = 0; round < 4; ++round) {
      std::string bytes(size, '\0');
      for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
      inputs.push_back(bytes);
    }
  }
  for (const std::string& bytes : inputs) {
    const std::vector<Finding> findings = CheckMagazine(bytes);
    // None of the inputs is built with a cover, so even the empty file must give a finding.
    EXPECT_FALSE(findings.empty()) << "garbage of " << bytes.size() << " bytes checked clean";
    for (std::size_t i = 0; i < findings.size(); ++i) {
      // Lines count from 1, also where the file has no line at all.
      EXPECT_GE(findings[i].line, 1u);
      if (i > 0) {
        // Equal numbers are allowed, since one line can have several findings, but a later finding
        // must not point further up. This holds for findings told at the end of the text too.
        EXPECT_LE(findings[i - 1].line, findings[i].line) << "findings out of line order";
      }
    }
  }
}

}  // namespace
}  // namespace tools::check
