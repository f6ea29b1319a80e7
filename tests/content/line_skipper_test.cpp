#include "content/line_skipper.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "content/line_scanner.h"
#include "tests/support/reading_cases.h"

namespace content_test {
namespace {

using content::kCtrlZ;
using content::LineScanner;
using content::LineSkipper;

struct Passed {
  std::size_t bytes = 0;   // taken from the front of the text
  std::int32_t lines = 0;  // lines begun before the end of the text
  bool operator==(const Passed&) const = default;
};

void PrintTo(const Passed& p, std::ostream* os) { *os << p.bytes << " bytes, " << p.lines << " lines"; }

// Feeds a scanner or skipper at most chunk bytes at a time until it is done.
template <typename Scanner>
std::size_t Feed(Scanner& scanner, std::string_view bytes, std::size_t from, std::size_t chunk) {
  std::size_t pos = from;
  while (!scanner.Done()) {
    if (pos == bytes.size()) {
      scanner.EndOfFile();
      break;
    }
    const std::size_t taken = scanner.Feed(bytes.substr(pos, std::min(chunk, bytes.size() - pos)));
    if (taken == 0 && !scanner.Done()) {
      ADD_FAILURE() << "took nothing and is not done";
      break;
    }
    pos += taken;
  }
  return pos;
}

// count skips of one line each by the line reader, counting those that
// began before the end of the text, as the pager's count does.
Passed ByLineReader(std::string_view bytes, std::int32_t count, std::size_t chunk) {
  Passed passed;
  for (std::int32_t i = 0; i < count; ++i) {
    if (passed.bytes == bytes.size() || bytes[passed.bytes] == kCtrlZ) break;
    LineScanner scanner(nullptr);
    passed.bytes = Feed(scanner, bytes, passed.bytes, chunk);
    ++passed.lines;
  }
  return passed;
}

Passed BySkipper(std::string_view bytes, std::int32_t count, std::size_t chunk) {
  LineSkipper skipper(count);
  const std::size_t taken = Feed(skipper, bytes, 0, chunk);
  return {taken, skipper.skipped()};
}

// Lines of every length from 0 to 300, so that line ends fall on every
// offset of the skipper's stretches, with the given line end.
std::string EveryLength(std::string_view line_end) {
  std::string text;
  for (std::size_t n = 0; n <= 300; ++n)
    text += Repeat(static_cast<char>('a' + n % 26), n) + std::string(line_end);
  return text;
}

std::vector<ReadingCase> SkippingCases() {
  std::vector<ReadingCase> cases = ReadingCases();
  const std::string run = EveryLength("\r\n");
  cases.push_back({"lines of 0 to 300 characters, CR LF", run, {}});
  cases.push_back({"lines of 0 to 300 characters, lone CR", EveryLength("\r"), {}});
  cases.push_back({"lines of 0 to 300 characters, LF CR", EveryLength("\n\r"), {}});
  cases.push_back({"lone LFs inside the lines", EveryLength("\n\n\r\n"), {}});
  cases.push_back({"Ctrl-Z inside a run of lines", run + "\x1A" + run, {}});
  cases.push_back({"Ctrl-Z between CR and LF in a run", run + "x\r\x1A\n" + run, {}});
  cases.push_back({"Ctrl-Z mid-line in a run", run + "abc\x1A" + run, {}});
  cases.push_back({"lines of 254, 255 and 256 characters",
                   Repeat('p', 254) + "\r\n" + Repeat('q', 255) + "\r\n" + Repeat('r', 256) + "\r\nend",
                   {}});
  cases.push_back({"only line ends", Repeat('\r', 600) + Repeat('\n', 3) + "\r\n\r\n", {}});
  cases.push_back({"a last line of 1000 characters without a line end", run + Repeat('z', 1000), {}});
  return cases;
}

TEST(LineSkipperTest, PassesOverTheSameBytesAndLinesAsTheLineReader) {
  for (const ReadingCase& c : SkippingCases()) {
    const Passed all = ByLineReader(c.bytes, INT32_MAX, c.bytes.size() + 1);
    std::vector<std::int32_t> counts = {0, 1, 2, 3, all.lines - 1, all.lines, all.lines + 1, INT32_MAX};
    for (std::int32_t k = 5; k < all.lines; k += 7) counts.push_back(k);
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{255}, std::size_t{256},
          std::size_t{257}, std::size_t{1000}, c.bytes.size() + 1}) {
      for (const std::int32_t count : counts) {
        if (count < 0) continue;
        EXPECT_EQ(BySkipper(c.bytes, count, chunk), ByLineReader(c.bytes, count, chunk))
            << c.name << ": " << count << " lines in chunks of " << chunk;
      }
    }
  }
}

TEST(LineSkipperTest, TakesNothingOnceDoneAndNeverPassesACtrlZ) {
  LineSkipper skipper(5);
  EXPECT_EQ(skipper.Feed("ab\r\ncd\x1A"
                         "ef\r\n"),
            6u);
  EXPECT_TRUE(skipper.Done());
  EXPECT_EQ(skipper.skipped(), 2);
  EXPECT_EQ(skipper.Feed("gh\r\n"), 0u);

  LineSkipper none(0);
  EXPECT_TRUE(none.Done());
  EXPECT_EQ(none.Feed("ab\r\n"), 0u);
}

TEST(LineSkipperTest, WaitsForTheByteAfterTheLastCrBeforeItIsDone) {
  LineSkipper skipper(2);
  EXPECT_EQ(skipper.Feed("a\r\nb\r"), 5u);
  EXPECT_FALSE(skipper.Done());  // an LF may still follow in the next buffer
  EXPECT_EQ(skipper.Feed("\nc"), 1u);
  EXPECT_TRUE(skipper.Done());
  EXPECT_EQ(skipper.skipped(), 2);
}

}  // namespace
}  // namespace content_test
