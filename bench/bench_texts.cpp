/*
 * Builds the benchmark texts in memory, the same bytes on each run. PlainLines, MenuScreenLines
 * and ProseLines each start their own generator from the fixed seed, so the order of calls does
 * not matter. BenchIssue gathers the menu, the prose and the caller's lines into keyed sections,
 * and MagazineBytes flattens them, with TextFileBytes for the content. Some strings here are also
 * the markers pty_bench waits for on the screen, such as "ISSUE 9".
 */
#include "bench/bench_texts.h"

#include <cstdint>
#include <string_view>

namespace bench {
namespace {

// A small linear congruential generator: the same texts on every run.
struct Words {
  std::uint32_t state = 12345;
  // Unsigned wrap-around gives the modulus 2^32. Only the upper 16 bits are returned, as the low
  // bits of such a generator repeat after short periods. The first result is 54236, which Word
  // turns into index 54236 % 30 = 26, "for".
  std::uint32_t Next() {
    state = state * 1103515245u + 12345u;
    return state >> 16;
  }
  std::string_view Word() {
    static constexpr std::string_view kWords[] = {
        "the",  "demo",  "scene", "party", "disk",    "issue", "crew",   "sound", "tracker", "pixel",
        "code", "night", "modem", "board", "release", "group", "greets", "music", "raster",  "copper",
        "of",   "and",   "a",     "in",    "with",    "from",  "for",    "to",    "again",   "later"};
    return kWords[Next() % std::size(kWords)];
  }
};

// CP437 glyphs of the banner and the frame.
constexpr char kFullBlock = '\xDB';
constexpr char kUpperHalf = '\xDF';
constexpr char kShade = '\xB1';
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';
constexpr char kTopLeft = '\xDA', kTopRight = '\xBF', kBottomLeft = '\xC0', kBottomRight = '\xD9';

std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

}  // namespace

std::vector<std::string> PlainLines(int count) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(count));
  Words words;
  for (int i = 1; i <= count; ++i) {
    std::string line = "Line " + std::to_string(i) + ":";
    while (line.size() < static_cast<std::size_t>(kPlainLineCharacters)) {
      line += ' ';
      line += words.Word();
    }
    // The loop ends at 78 characters or more, so this cuts, if need be through the last word. The
    // width must be exact: pager_bench counts n lines as n * 80 bytes.
    line.resize(static_cast<std::size_t>(kPlainLineCharacters), '.');
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string TextFileBytes(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::vector<std::string> MenuScreenLines() {
  std::vector<std::string> lines;
  // Rows 1 to 6: a banner of blocks on blue, shaded edges in cyan.
  for (int row = 0; row < 6; ++row) {
    std::string line = "@X1B" + Repeat(kShade, 3) + "@X1F";
    for (int letter = 0; letter < 9; ++letter) {
      // Row 0 has its half blocks at letters 0, 3 and 6, row 1 at 2, 5 and 8: the pattern moves
      // one letter left per row.
      const bool solid = (row + letter) % 3 != 0;
      line += solid ? Repeat(kFullBlock, 6) : Repeat(kUpperHalf, 3) + "   ";
      line += ' ';
    }
    line += "@X1B" + Repeat(kShade, 12);
    lines.push_back(line);
  }
  lines.push_back("@X08" + Repeat(kHorizontal, 79));
  lines.push_back("@X0E  ISSUE 9 " + std::string("@X07- the benchmark issue, packed with prose and colour"));
  lines.push_back("@X08" + Repeat(kHorizontal, 79));
  // Rows 10 to 24: two columns of text on the left, a frame around the
  // menu's seven rows on the right (columns 52 to 73, rows 11 to 21).
  Words words;
  for (int row = 10; row <= 24; ++row) {
    std::string left = row % 4 == 2 ? "@X0A  " : "@X07  ";
    std::string text;
    while (text.size() < 44) {
      text += words.Word();
      text += ' ';
    }
    text.resize(44);
    left += text;
    // 2 + 44 + 6 = 52 visible cells, columns 0 to 51 counted from 0; the colour codes take up
    // none.
    left += "@X00      ";  // out to column 51
    std::string right;
    if (row == 11) {
      // The corner must be a std::string here, since a literal plus a char is pointer arithmetic.
      right = "@X03" + std::string(1, kTopLeft) + Repeat(kHorizontal, 20) + kTopRight;
    } else if (row == 21) {
      right = "@X03" + std::string(1, kBottomLeft) + Repeat(kHorizontal, 20) + kBottomRight;
    } else if (row > 11 && row < 21) {
      right = "@X03" + std::string(1, kVertical) + Repeat(' ', 20) + kVertical;
    } else if (row == 23) {
      right = "@X0D   Up, Down, Enter";
    }
    lines.push_back(left + right);
  }
  return lines;
}

std::vector<std::string> ProseLines(int count) {
  std::vector<std::string> lines;
  Words words;
  for (int i = 0; i < count; ++i) {
    if (i % 20 == 0) {
      lines.push_back("@X0E== Part " + std::to_string(i / 20 + 1) + " ==");
      continue;
    }
    if (i % 20 == 19) {
      lines.emplace_back();  // a blank line between parts
      continue;
    }
    const std::size_t width = 30 + words.Next() % 49;  // 30 to 78 characters
    std::string line;
    std::size_t visible = 0;
    while (visible < width) {
      const std::string_view word = words.Word();
      const bool highlight = words.Next() % 17 == 0;
      if (highlight) line += "@X0B";
      line += word;
      if (highlight) line += "@X07";
      line += ' ';
      visible += word.size() + 1;
    }
    // Cut back to the width in visible characters, codes kept whole.
    while (visible > width && !line.empty()) {
      // No word contains '@', so a match is a whole four-byte code; it goes without lowering
      // visible. Cutting 2 from "demo@X07 " drops the space, then the code, then the "o".
      if (line.size() >= 4 && line.compare(line.size() - 4, 2, "@X") == 0) {
        line.resize(line.size() - 4);
      } else {
        line.pop_back();
        --visible;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<IssueSection> BenchIssue(std::vector<std::string> opener_lines) {
  std::vector<IssueSection> issue = {
      {"=Cover=", {std::string("@X1E") + kCoverText, "@X07press Enter"}},
      {"=Menu=", MenuScreenLines()},
  };
  for (const char* key : {"=Gallery=", "=Crew-News=", "=Funding=", "=Guest=", "=Prank=", "=Contest=",
                          "=Pixel=", "=Staff=", "=Featured=", "=Letters1=", "=Letters2=", "=Rhyme="}) {
    issue.push_back({key, {std::string("ARTICLE ") + key}});
  }
  issue.push_back({"=Sound=", ProseLines(300)});
  issue.push_back({"=Opener=", std::move(opener_lines)});
  return issue;
}

std::string MagazineBytes(const std::vector<IssueSection>& issue) {
  std::string out = "Benchmark issue\r\n";
  for (const IssueSection& section : issue) {
    // The section "=Guest=" with its one line "ARTICLE =Guest=" becomes 9 + 17 + 7 = 33 bytes, CR
    // LF included.
    out += section.key + "\r\n";
    out += TextFileBytes(section.lines);
    out += "=End=\r\n";
  }
  return out;
}

}  // namespace bench
