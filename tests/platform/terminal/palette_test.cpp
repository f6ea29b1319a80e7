#include "platform/terminal/palette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::terminal {
namespace {

// Only an entry 0 to 15 in the rgb: form is kept: it is written back to the
// terminal at the end, so nothing else a terminal (or a line noise) sends
// may pass.
TEST(FoundPaletteTest, TakesOnlyWellFormedEntries) {
  struct Case {
    const char* text;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"4;0;rgb:0000/0000/0000", true},
      {"4;15;rgb:ff/ff/ff", true},
      {"4;7;rgb:e/e/e", true},
      {"4;3;rgb:CDCD/cdcd/0000", true},
      {"4;16;rgb:0000/0000/0000", false},  // not one of the sixteen
      {"4;-1;rgb:0000/0000/0000", false},
      {"4;1;rgb:00000/0000/0000", false},  // five digits
      {"4;1;rgb:0000/0000", false},        // two channels
      {"4;1;rgb:0000/0000/0000/0000", false},
      {"4;1;rgb:0000//0000", false},
      {"4;1;rgb:00g0/0000/0000", false},
      {"4;1;rgb:0000/0000/0000\x1b[2J", false},  // anything after
      {"4;1;#ff0000", false},
      {"4;1;?", false},
      {"4;1", false},
      {"10;rgb:ffff/ffff/ffff", false},  // the foreground, OSC 10
      {"4;01x;rgb:0000/0000/0000", false},
  };
  for (const Case& c : cases) {
    FoundPalette palette;
    EXPECT_EQ(palette.Take(c.text), c.taken) << c.text;
  }
}

TEST(FoundPaletteTest, GivesBackEveryEntryAsReportedOnceAllSixteenCame) {
  FoundPalette palette;
  std::string want;
  for (int index = 15; index >= 0; --index) {
    EXPECT_EQ(palette.RestoreBytes(), "") << "before entry " << index;
    ASSERT_TRUE(
        palette.Take("4;" + std::to_string(index) + ";rgb:" + std::to_string(index % 10) + "0/00/ff"));
  }
  EXPECT_TRUE(palette.Complete());
  for (int index = 0; index < 16; ++index)
    want += "\x1b]4;" + std::to_string(index) + ";rgb:" + std::to_string(index % 10) + "0/00/ff\x1b\\";
  EXPECT_EQ(palette.RestoreBytes(), want);
  // A later report of an entry replaces it.
  ASSERT_TRUE(palette.Take("4;0;rgb:1/2/3"));
  EXPECT_EQ(palette.RestoreBytes().substr(0, 17), "\x1b]4;0;rgb:1/2/3\x1b\\");
}

TEST(TerminalPaletteTest, QueriesAndSettingsAreXtermOsc4EndedBySt) {
  std::string want_query;
  for (int index = 0; index < 16; ++index) want_query += "\x1b]4;" + std::to_string(index) + ";?\x1b\\";
  EXPECT_EQ(PaletteQuery(), want_query);
  std::string set;
  AppendPaletteEntry(12, pc::Rgb8{0x55, 0x0a, 0xff}, set);
  EXPECT_EQ(set, "\x1b]4;12;rgb:55/0a/ff\x1b\\");
}

// The cursor's colour comes back as reported, then as the terminal's own
// default where it has one; any other answer gives nothing to put back.
TEST(TerminalPaletteTest, TheCursorsColourIsPutBackAsReported) {
  EXPECT_EQ(CursorColourRestore("12;rgb:cccc/cccc/cccc"), "\x1b]12;rgb:cccc/cccc/cccc\x1b\\\x1b]112\x1b\\");
  for (const char* other :
       {"4;1;rgb:cdcd/0000/0000", "12;?", "12;#ffffff", "12;rgb:12345/0/0", "11;rgb:0/0/0", ""})
    EXPECT_EQ(CursorColourRestore(other), "") << other;
}

}  // namespace
}  // namespace platform::terminal
