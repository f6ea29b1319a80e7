// The texts the benchmarks read: plain lines of a fixed width for the
// pager's cost, and a small issue with a coloured menu screen and an
// article of ordinary prose for the bytes on the terminal.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Printable characters of one line of the pager's texts; with CR LF a line
// is 80 bytes and fills the screen's width without wrapping.
inline constexpr int kPlainLineCharacters = 78;
inline constexpr int kPlainLineBytes = kPlainLineCharacters + 2;

// count lines of kPlainLineCharacters printable characters, numbered.
std::vector<std::string> PlainLines(int count);
// The lines as a text file: CP437, CR LF line ends.
std::string TextFileBytes(const std::vector<std::string>& lines);

// A menu screen of 24 lines with "@X" colour codes: a banner with
// coloured backgrounds, a frame of box-drawing glyphs, headings and text.
std::vector<std::string> MenuScreenLines();
// count lines of prose, 30 to 78 characters long, with a coloured heading
// every so often and a highlighted word here and there.
std::vector<std::string> ProseLines(int count);

struct IssueSection {
  std::string key;                 // "=Cover="
  std::vector<std::string> lines;  // content with "@X" codes
};

// A whole issue: cover, menu screen, "=Opener=" (the entry under the bar
// at start) with the given lines, "=Sound=" (two entries further) with 300
// lines of prose, and a one-line section for every other menu entry.
std::vector<IssueSection> BenchIssue(std::vector<std::string> opener_lines);
// The issue as the magazine file: marker lines, content, "=End=", CR LF.
std::string MagazineBytes(const std::vector<IssueSection>& issue);

// The cover's first line, to know when the reader has started.
inline constexpr const char* kCoverText = "BENCH COVER";

}  // namespace bench
