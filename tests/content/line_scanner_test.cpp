/*
 * Runs two ways of splitting text into lines over the same fixtures: a scanner fed in pieces, and
 * a splitter for a text held whole. ScanAll uses a fresh LineScanner for each line and carries its
 * position from one to the next, so the byte counts Feed returns decide where the next line
 * starts. The fixtures' expected lines tie both ways together, and the smaller tests pin the
 * edges: Ctrl-Z, a CR whose LF may still come, and lines longer than are kept.
 */
#include "content/line_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/reading_cases.h"

namespace content_test {
namespace {

using content::kCtrlZ;
using content::LineScanner;

// Splits bytes into lines as the text file does, feeding the scanner at
// most chunk bytes at a time.
std::vector<std::string> ScanAll(std::string_view bytes, std::size_t chunk) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  // A Ctrl-Z is never taken, so without this check the position would stay in front of it and
  // empty lines would be added without end.
  while (pos < bytes.size() && bytes[pos] != kCtrlZ) {
    std::string line;
    LineScanner scanner(&line);
    while (!scanner.Done()) {
      // The text may run out before the line is over, for want of a line end or just after a CR;
      // what was read still counts as a line.
      if (pos == bytes.size()) {
        scanner.EndOfFile();
        break;
      }
      const std::size_t taken = scanner.Feed(bytes.substr(pos, std::min(chunk, bytes.size() - pos)));
      pos += taken;
      // Taking nothing is right only if it finishes the line, as when the byte after a CR turns
      // out not to be an LF.
      if (taken == 0 && !scanner.Done()) ADD_FAILURE() << "the scanner took nothing and is not done";
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(LineScannerTest, ReadsEveryFixtureTheSameInChunksOfAnySize) {
  for (const ReadingCase& c : ReadingCases()) {
    // Chunks of 1 part every CR from its LF; size + 1 hands over the whole text at once and stays
    // above zero for an empty one.
    for (std::size_t chunk :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, c.bytes.size() + 1}) {
      EXPECT_EQ(ScanAll(c.bytes, chunk), c.lines) << c.name << ", chunks of " << chunk;
    }
  }
}

TEST(LineScannerTest, SkippingTakesTheSameBytesAsReading) {
  for (const ReadingCase& c : ReadingCases()) {
    std::string line;
    LineScanner reader(&line);
    LineScanner skipper(nullptr);
    EXPECT_EQ(reader.Feed(c.bytes), skipper.Feed(c.bytes)) << c.name;
    EXPECT_EQ(reader.Done(), skipper.Done()) << c.name;
  }
}

TEST(LineScannerTest, StopsInFrontOfCtrlZAndTakesNothingOnceDone) {
  std::string line;
  LineScanner scanner(&line);
  // The literal is in two parts because c and d are hex digits and would otherwise be read into
  // the \x1A escape.
  EXPECT_EQ(scanner.Feed("ab\x1A"
                         "cd"),
            2u);
  EXPECT_TRUE(scanner.Done());
  EXPECT_EQ(scanner.Feed("ef\r\n"), 0u);
  EXPECT_EQ(line, "ab");
}

TEST(LineScannerTest, WaitsForTheByteAfterACrBeforeItIsDone) {
  std::string line;
  LineScanner scanner(&line);
  EXPECT_EQ(scanner.Feed("ab\r"), 3u);
  EXPECT_FALSE(scanner.Done());  // an LF may still follow in the next chunk
  EXPECT_EQ(scanner.Feed("x"), 0u);
  EXPECT_TRUE(scanner.Done());
  EXPECT_EQ(line, "ab");
}

// A text held whole, split line by line as the checker splits it.
TEST(FirstLineTest, SplitsEveryFixtureAsTheScannerReadsIt) {
  for (const ReadingCase& c : ReadingCases()) {
    std::vector<std::string> lines;
    std::string_view rest = c.bytes;
    while (content::HasLine(rest)) {
      const content::TextLine line = content::FirstLine(rest);
      lines.push_back(line.kept);
      // Moves on by the whole length, not by the size of kept, or the cut-off rest of a long line
      // would come back as further lines.
      rest.remove_prefix(line.length + line.line_end);
    }
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST(FirstLineTest, TellsTheWholeLengthAndTheLineEnd) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t length;
    std::size_t line_end;
  } cases[] = {
      {"CR LF", "ab\r\ncd", 2, 2},
      {"lone CR", "ab\rcd", 2, 1},
      {"CR at the end of the text", "ab\r", 2, 1},
      {"no line end", "ab", 2, 0},
      {"Ctrl-Z ends it", "ab\x1A\r\n", 2, 0},
      {"Ctrl-Z between CR and LF", "ab\r\x1A\n", 2, 1},
      {"lone LF is text", "a\nb\r\n", 3, 2},
      {"longer than kept", Repeat('x', 300) + "\r\n", 300, 2},
  };
  for (const Case& c : cases) {
    const content::TextLine line = content::FirstLine(c.bytes);
    EXPECT_EQ(line.length, c.length) << c.name;
    EXPECT_EQ(line.line_end, c.line_end) << c.name;
    EXPECT_EQ(line.kept, c.bytes.substr(0, std::min<std::size_t>(c.length, content::kMaxLineLength)))
        << c.name;
  }
}

}  // namespace
}  // namespace content_test
