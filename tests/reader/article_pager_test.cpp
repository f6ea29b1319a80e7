/*
 * Drives the article pager and ShowArticle on a console held in memory and checks what a reader
 * would have seen. A test writes a text file, queues every key in advance and lets the pager run
 * to its end; a hook called at each key read copies the screen into a list that the test compares
 * afterwards. The hook has to be set and the keys queued before the run, and the last key has to
 * be one that leaves. Tests that follow colours or fades use the frames the console logs instead
 * of the hook.
 */
#include "reader/article_pager.h"

#include <cstdio>
#include <filesystem>

#include "effects/palette_fader.h"
#include "platform/console/console.h"
#include "platform/pc/key_codes.h"
#include "reader/magazine.h"
#include "test_support.h"
#include "tests/support/reading_cases.h"

namespace content_test {
namespace {

using platform::console::Screen;

using platform::pc::pc_scan::kDown, platform::pc::pc_scan::kRight, platform::pc::pc_scan::kUp,
    platform::pc::pc_scan::kLeft;
using platform::pc::pc_scan::kF1, platform::pc::pc_scan::kInsert;
using platform::pc::pc_scan::kPageDown, platform::pc::pc_scan::kPageUp, platform::pc::pc_scan::kEnd,
    platform::pc::pc_scan::kHome;

const std::string kPage = "page.txt";

// "L001", "L002", ...: lines of one length, so that a redraw overwrites
// every character of the one before.
std::string NumberedLine(int number) {
  // The width of three is a minimum: number 7 gives "L007", while 1000 would give five characters
  // and break the equal length that redraws rely on. The tests here go no higher than 100.
  char text[16];
  std::snprintf(text, sizeof text, "L%03d", number);
  return text;
}

// Without final_line_end only the last line lacks its CR LF; the lines before it keep theirs. A
// count of 0 gives an empty text either way.
std::string NumberedText(int count, bool final_line_end = true) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += NumberedLine(i);
    if (i < count || final_line_end) text += "\r\n";
  }
  return text;
}

// An extended key reaches the program as a 0 followed by a scan code. The flag keeps the two kinds
// apart where their numbers meet: 81 is Page Down when extended and "Q" when typed.
struct Key {
  bool extended = false;
  std::uint8_t code = 0;
};
Key Ext(std::uint8_t scan) { return {true, scan}; }
Key Char(char ch) { return {false, static_cast<std::uint8_t>(ch)}; }

// What the user saw each time the pager waited for a key.
struct Seen {
  std::array<std::string, 25> rows{};  // rows 1 to 25 at 0 to 24
  bool redrawn = false;                // the window was drawn since the last key
};

// Adds key scripts and screen snapshots to the console fixture. The snapshots pile up in one list
// over all runs of a test, so a test with several watched runs has to empty it in between.
class ArticlePagerTest : public WithConsole {
 protected:
  // Only queues the keys behind those already waiting; none is consumed until the pager runs. A
  // test can therefore call it twice, once for the keys of a case and once for the closing "q".
  void Script(const std::vector<Key>& keys) {
    for (const Key& key : keys) {
      if (key.extended) {
        mem.Extended(key.code);
      } else {
        mem.Type(std::string(1, static_cast<char>(key.code)));
      }
    }
  }

  // Records the screen at every key read. Drawing the window leaves the
  // cursor at column 1 of row 25; the cursor is then moved away, so that at
  // the next read it tells whether the window was drawn in between.
  void Watch() {
    mem.on_read_key = [this] {
      platform::pc::ScreenModel& screen = Screen();
      Seen now;
      for (int row = 1; row <= 25; ++row) now.rows[static_cast<std::size_t>(row - 1)] = RowText(row);
      // Has to be read before the MoveCursor below. If the pager ignores a key, the cursor is
      // still at (40, 12) on the next call and this gives false.
      now.redrawn = screen.cursor_column == 1 && screen.cursor_row == 25;
      seen.push_back(now);
      screen.MoveCursor(40, 12);
    };
  }

  // Runs the pager on the file; a pager that outlives its keys fails.
  void Run(const std::string& file_name = kPage) {
    // Running out of keys arrives as an exception, because a scripted console has nobody to wait
    // for. It becomes a recorded failure and the test goes on to its checks. Other exceptions,
    // such as the end of the program, pass through.
    try {
      reader::ArticlePager(file_name);
    } catch (const platform::console::KeysExhausted&) {
      ADD_FAILURE() << "the pager was still waiting after the last key";
    }
  }

  std::vector<Seen> seen{};
};

// The rows a window at top offset t shows of a text of numbered lines.
std::array<std::string, 24> Window(int t, int line_count) {
  std::array<std::string, 24> rows{};
  const int first = t < 0 ? 0 : t;
  for (int row = 1; row <= 24; ++row) {
    if (first + row <= line_count) rows[static_cast<std::size_t>(row - 1)] = NumberedLine(first + row);
  }
  return rows;
}

TEST_F(ArticlePagerTest, MovesTheWindowByTheKeysOnTextsOfEveryLength) {
  // The lowest window starts at line_count - 24: 76 for 100 lines, 1 for 25, 0 for 24 and -14 for
  // 10. Page Down on 100 lines thus goes 24, 48, 72 and then stops at 76 rather than 96; Page Up
  // from there gives 52, 28, 4 and stops at 0. Each key needs its own entry in tops, in the same
  // order.
  struct Case {
    const char* name;
    int line_count;
    bool final_line_end;
    std::vector<Key> keys;  // "q" follows
    std::vector<int> tops;  // the top offset shown after each key
  } cases[] = {
      {"empty",
       0,
       true,
       {Ext(kDown), Ext(kPageDown), Ext(kUp), Ext(kPageUp), Ext(kEnd), Ext(kHome)},
       {0, 0, 0, 0, 0, 0}},
      {"10 lines",
       10,
       true,
       {Ext(kDown), Ext(kPageDown), Ext(kEnd), Ext(kHome), Ext(kUp), Ext(kPageUp)},
       {0, 0, -14, -14, 0, 0}},
      {"24 lines",
       24,
       true,
       {Ext(kDown), Ext(kRight), Ext(kPageDown), Ext(kEnd), Ext(kHome)},
       {0, 0, 0, 0, 0}},
      {"25 lines, the last without a line end",
       25,
       false,
       {Ext(kDown), Ext(kDown), Ext(kHome), Ext(kPageDown), Ext(kPageUp), Ext(kEnd), Ext(kUp), Ext(kRight),
        Ext(kLeft)},
       {1, 1, 0, 1, 0, 1, 0, 1, 0}},
      {"100 lines",
       100,
       false,
       {Ext(kPageDown), Ext(kPageDown), Ext(kPageDown), Ext(kPageDown), Ext(kPageDown), Ext(kPageUp),
        Ext(kPageUp), Ext(kPageUp), Ext(kPageUp), Ext(kPageUp), Ext(kEnd), Ext(kHome), Ext(kDown), Ext(kUp)},
       {24, 48, 72, 76, 76, 52, 28, 4, 0, 0, 76, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    WriteBytes(kPage, NumberedText(c.line_count, c.final_line_end));
    // The hook appends to the same list in every case, so what the case before left would shift
    // all indexes.
    seen.clear();
    Watch();
    Script(c.keys);
    Script({Char('q')});
    Run();
    // There is one snapshot before the first key and one after each key of the case; "q" leaves
    // without a further read. This has to stop the test on a mismatch, because the loop below uses
    // the same index for tops.
    ASSERT_EQ(seen.size(), c.keys.size() + 1) << c.name;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      const int t = i == 0 ? 0 : c.tops[i - 1];
      const auto expected = Window(t, c.line_count);
      for (std::size_t row = 0; row < 24; ++row) {
        EXPECT_EQ(seen[i].rows[row], expected[row]) << c.name << ", after key " << i << ", row " << row + 1;
      }
      // The window has 24 rows. Row 25 only holds the resting cursor, and text there would mean
      // that a line ran over or the screen scrolled.
      EXPECT_EQ(seen[i].rows[24], "") << c.name << ", row 25 after key " << i;
      EXPECT_TRUE(seen[i].redrawn) << c.name << ": every move key redraws, also where it is refused (key "
                                   << i << ")";
    }
  }
}

TEST_F(ArticlePagerTest, IgnoredKeysReadTheNextKeyWithoutARedraw) {
  WriteBytes(kPage, NumberedText(100));
  Watch();
  // A keypad digit, F1, a letter and Insert are ignored; 0 then 81 is Page Down, not "Q".
  Script({Char('5'), Ext(kF1), Char('a'), Ext(kInsert), Ext(kPageDown), Char('x'), Char('Q')});
  Run();
  // Entry i tells what happened before read i, so the effect of a key shows one place later: Page
  // Down is key 4 and its redraw is entry 5. Entry 0 is the drawing on entry.
  const std::vector<bool> redrawn = {true, false, false, false, false, true, false};
  ASSERT_EQ(seen.size(), redrawn.size());
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].redrawn, redrawn[i]) << "key read " << i;
  EXPECT_EQ(seen[5].rows[0], "L025");
  EXPECT_EQ(seen[6].rows[0], "L025");
  EXPECT_EQ(mem.key_reads, 7) << "plain Q leaves at once";
}

TEST_F(ArticlePagerTest, EnterEscapeAndBothQsLeave) {
  WriteBytes(kPage, NumberedText(3));
  for (const char leave : {'\r', '\x1B', 'Q', 'q'}) {
    // The counter runs on over all four rounds, so only the difference belongs to this key.
    const int reads_before = mem.key_reads;
    Script({Char(leave)});
    Run();
    EXPECT_EQ(mem.key_reads - reads_before, 1) << "key " << int{leave};
  }
}

TEST_F(ArticlePagerTest, DrawingNeverClearsARowFirst) {
  std::string text;
  text += "AAAAAAAA\r\n";                                     // line 1
  text += "\r\n";                                             // 2: blank, leaves row 1 as it stood
  text += "bb\r\n";                                           // 3
  text += "x\r\n";                                            // 4: shorter, leaves the tail of "bb"
  text += Repeat('w', 80) + "Z\r\n";                          // 5: reaches row 6 by wrapping
  text += "\r\n";                                             // 6: leaves the "Z" on its row
  // The capital O is character 255, the last one shown. 255 is 3 * 80 + 15, so the line fills rows
  // 7 to 9 and puts 14 small letters and the "O" on row 10; the 45 dashes must not appear.
  text += Repeat('o', 254) + "O" + Repeat('-', 45) + "\r\n";  // 7: 300 characters, 255 shown
  // Brings the text to exactly 25 lines, so that Down has a single step to go, from offset 0 to 1.
  // Being blank, these lines leave visible whatever stood on their rows.
  for (int i = 8; i <= 25; ++i) text += "\r\n";
  WriteBytes(kPage, text);
  Watch();
  Script({Ext(kDown), Char('q')});
  Run();
  ASSERT_EQ(seen.size(), 2u);

  const Seen& first = seen[0];
  EXPECT_EQ(first.rows[0], "AAAAAAAA");
  EXPECT_EQ(first.rows[4], Repeat('w', 80));
  EXPECT_EQ(first.rows[5], "Z") << "the wrapped character stands where the blank line 6 does not write";
  EXPECT_EQ(first.rows[6], Repeat('o', 80));
  EXPECT_EQ(first.rows[9], Repeat('o', 14) + "O") << "characters 241 to 255 of the long line";
  EXPECT_EQ(first.rows[10], "") << "nothing of the cut-off rest";

  const Seen& moved = seen[1];  // lines 2 to 25
  EXPECT_EQ(moved.rows[0], "AAAAAAAA") << "a blank line leaves the row as it stood";
  EXPECT_EQ(moved.rows[1], "bb");
  EXPECT_EQ(moved.rows[2], "xb") << "a shorter line leaves the tail of the longer one";
  EXPECT_EQ(moved.rows[3], Repeat('w', 80));
  EXPECT_EQ(moved.rows[4], "Z" + Repeat('w', 79)) << "the wrap of line 5 on row 5";
  EXPECT_EQ(moved.rows[5], Repeat('o', 80)) << "line 7 now starts on row 6 and overwrites the old one";
}

TEST_F(ArticlePagerTest, ALineReachingColumn80OnRow24ScrollsTheScreen) {
  std::string text = NumberedText(23) + Repeat('z', 80) + "\r\n";
  WriteBytes(kPage, text);
  Watch();
  Script({Char('q')});
  Run();
  ASSERT_EQ(seen.size(), 1u);
  // Each of the two drawings of entry scrolls once: row 1 shows line 2,
  // the second drawing's line 23 stands over the first one's row of "z".
  EXPECT_EQ(seen[0].rows[0], "L002");
  // The first drawing, once scrolled, has L002 to L023 on rows 1 to 22 and the "z" on row 23. The
  // second writes L001 to L023 on rows 1 to 23, so L023 covers only four of the "z", and then
  // scrolls everything up by one: L022 comes to row 21 and the mixed row to row 22.
  EXPECT_EQ(seen[0].rows[20], "L022");
  EXPECT_EQ(seen[0].rows[21], "L023" + Repeat('z', 76));
  EXPECT_EQ(seen[0].rows[22], Repeat('z', 80));
  EXPECT_EQ(seen[0].rows[23], "");
  EXPECT_EQ(seen[0].rows[24], "");
}

TEST_F(ArticlePagerTest, TheFirstDrawingBeginsInTheCallersColoursTheNextInLightGrey) {
  // The code takes up no cell: "a" and "b" stand in columns 1 and 2 and "c" in column 3. Two lines
  // of text leave row 3 to show the colours of the cleared screen.
  WriteBytes(kPage, "ab@X1Ec\r\nd\r\n");
  // Frames are kept only from here on, so this has to come before the run. The indexes below count
  // from the first frame of the fade-out on entry.
  mem.keep_frames = true;
  platform::console::SetForeground(0);  // as every pass of the main loop leaves them
  platform::console::SetBackground(0);
  Script({Char('q')});
  Run();
  // Frames 64 to 127 are the fade-in, between the first drawing and the second.
  ASSERT_GT(mem.frame_log.size(), 128u);
  const platform::pc::ScreenModel& first = mem.frame_log[64].screen;
  EXPECT_EQ(first.At(1, 1).attribute, 0x00) << "black on black up to the first code";
  EXPECT_EQ(first.At(2, 1).attribute, 0x00);
  EXPECT_EQ(first.At(3, 1).attribute, 0x1E);
  EXPECT_EQ(first.At(1, 2).attribute, kGreyOnBlack) << "the next line begins light grey on black";
  EXPECT_EQ(first.At(1, 3).attribute, 0x00) << "cleared in black on black";
  // Frames 0 to 63 are the fade-out on entry and 64 to 127 the fade-in, which makes 128 the wait
  // for the only key. By then the second drawing has replaced the black cells.
  const platform::pc::ScreenModel& second = mem.frame_log[128].screen;  // at the key read
  EXPECT_EQ(second.At(1, 1).attribute, kGreyOnBlack);
  EXPECT_EQ(second.At(3, 1).attribute, 0x1E);
}

TEST_F(ArticlePagerTest, FadesOutInAndOutAndReturnsBlackOnACleanScreen) {
  WriteBytes(kPage, NumberedText(30));
  mem.keep_frames = true;
  Script({Ext(kDown), Char('q')});
  Run();
  // DAC entry 63 is white, 63 63 63, so its red is the fade level.
  std::vector<int> levels;
  // A frame is logged at every fade level and at every key read. That makes 3 * 64 + 2 = 194
  // frames here, while only the 192 levels are followed by a sleep.
  for (const auto& frame : mem.frame_log) levels.push_back(frame.dac.entries[63].red);
  std::vector<int> expected;
  for (int l = 63; l >= 0; --l) expected.push_back(l);  // entry: out
  for (int l = 0; l <= 63; ++l) expected.push_back(l);  // after the first drawing: in
  expected.push_back(63);                               // waiting for Down
  expected.push_back(63);                               // waiting for "q"
  for (int l = 63; l >= 0; --l) expected.push_back(l);  // exit: out
  EXPECT_EQ(levels, expected);
  EXPECT_EQ(mem.sleeps_ms, std::vector<unsigned>(192, 10u)) << "10 ms after every level";

  // The last fade leaves the palette black, so the screen is empty in both text and colour. The
  // saved palette checked below still holds the full white that a later fade-in needs.
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(platform::console::Dac().entries[i], platform::pc::Rgb6{}) << "entry " << i;
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(row), "") << "row " << row;
  EXPECT_EQ(Screen().cursor_column, 1);
  EXPECT_EQ(Screen().cursor_row, 1);
  EXPECT_EQ(Screen().At(1, 1).attribute, kGreyOnBlack);
  EXPECT_EQ(effects::SavedPalette()[63], (platform::pc::Rgb6{63, 63, 63}))
      << "the palette was saved on entry";
}

TEST_F(ArticlePagerTest, AFileBeyond32767LinesIsShownUpToItsLine32767) {
  // Numbers of five digits keep the lines equally long, so each redraw covers the one before it
  // completely.
  std::string text;
  for (int i = 1; i <= 40000; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "%05d\r\n", i);
    text += line;
  }
  WriteBytes(kPage, text);
  Watch();
  Script({Ext(kEnd), Ext(kDown), Ext(kPageDown), Ext(kHome), Char('q')});
  Run();
  ASSERT_EQ(seen.size(), 5u);
  for (std::size_t i : {1u, 2u, 3u}) {
    EXPECT_EQ(seen[i].rows[0], "32744") << "key read " << i;
    EXPECT_EQ(seen[i].rows[23], "32767") << "key read " << i;
  }
  EXPECT_EQ(seen[4].rows[0], "00001");
}

TEST_F(ArticlePagerTest, TheFileIsClosedOnReturn) {
  WriteBytes(kPage, NumberedText(50));
  // The count includes the descriptor used for the counting itself. It is there both times, so
  // equal counts still mean that nothing stayed open.
  const int descriptors = OpenDescriptors();
  Script({Ext(kPageDown), Ext(kEnd), Char('q')});
  Run();
  EXPECT_EQ(OpenDescriptors(), descriptors);
  EXPECT_FALSE(HoldsOpen(kPage));
}

TEST_F(ArticlePagerTest, AMissingFileIsCode2) {
  try {
    reader::ArticlePager("absent.txt");
    FAIL() << "the pager returned";
  } catch (const platform::console::ProgramEnded& end) {
    EXPECT_EQ(end.exit_code, 2);
  }
  EXPECT_EQ(mem.stdout_text, "Runtime error 002 at ArticlePager, opening absent.txt.\r\n");
}

TEST_F(ArticlePagerTest, AFailedReadIsCode100) {
  try {
    // On Linux this file can be opened, but a read at offset 0 fails because nothing is mapped at
    // that address. That reaches the read error without an open error before it.
    reader::ArticlePager("/proc/self/mem");
    FAIL() << "the pager returned";
  } catch (const platform::console::ProgramEnded& end) {
    EXPECT_EQ(end.exit_code, 100);
  }
  EXPECT_EQ(mem.stdout_text, "Runtime error 100 at ArticlePager, reading /proc/self/mem.\r\n");
}

using ShowArticleTest = ArticlePagerTest;

TEST_F(ShowArticleTest, ShowsTheSectionWithBothFilesClosed) {
  // The wanted section is the second one, so a copy that began at the top of the file would show
  // "m".
  WriteBytes(std::string(content::kMagazineFileName),
             "=Menu=\r\nm\r\n=End=\r\n=Cover=\r\ncover one\r\ncover two\r\n=End=\r\n");
  bool files_closed_in_pager = false;
  // Replaces the usual hook, because open files can only be observed while the pager waits. It
  // refers to a local of this test, so it must not be called after the test body has ended.
  mem.on_read_key = [&] {
    // The temporary file open only for the pager's own reading.
    files_closed_in_pager = !HoldsOpen(std::string(content::kMagazineFileName)) &&
                            DescriptorsOn(std::string(content::kTempSectionFileName)) == 1;
    seen.push_back({});
    seen.back().rows[0] = RowText(1);
    seen.back().rows[1] = RowText(2);
  };
  Script({Char('q')});
  reader::ShowArticle("=Cover=");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(files_closed_in_pager);
  EXPECT_EQ(seen[0].rows[0], "cover one");
  EXPECT_EQ(seen[0].rows[1], "cover two");
  EXPECT_EQ(ReadBytes(std::string(content::kTempSectionFileName)), "cover one\r\ncover two\r\n")
      << "the temporary file stays";
}

TEST_F(ShowArticleTest, AFullDiskIsReportedAtTheFlush) {
  WriteBytes(std::string(content::kMagazineFileName), "=Cover=\r\nc\r\n=End=\r\n");
  // Set after the magazine is written, since the limit holds for every file of the process. The
  // section is 3 bytes, one over the limit, and so short that it stays in the buffer while
  // copying; the error therefore comes up at the flush.
  const FileSizeLimit limit(2);
  try {
    reader::ShowArticle("=Cover=");
    FAIL() << "ShowArticle returned";
  } catch (const platform::console::ProgramEnded& end) {
    EXPECT_EQ(end.exit_code, 101);
  }
  EXPECT_EQ(mem.stdout_text, "Runtime error 101 at ShowArticle, flushing $$$$$$$$.$$$.\r\n");
}

}  // namespace
}  // namespace content_test
