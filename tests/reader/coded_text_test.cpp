/*
 * Checks how text with @X colour codes turns into characters, colours and cursor positions on a
 * console held in memory. The tests go from one line to a whole file and then to a section that is
 * first copied out of the magazine file. Text is compared by row with trailing blanks cut off, so
 * colours and the cells behind a line are checked one by one. The fixture gives each test a fresh
 * console and a temporary directory for its files.
 */
#include "reader/coded_text.h"

#include <vector>

#include "platform/console/console.h"
#include "reader/magazine.h"
#include "test_support.h"
#include "tests/support/reading_cases.h"

namespace content_test {
namespace {

using platform::console::Screen;
using reader::RenderCodedFile;
using reader::RenderCodedLine;

using RenderCodedLineTest = WithConsole;

TEST_F(RenderCodedLineTest, ColourCodesAreTakenOutAndSwitchTheColours) {
  // Each line starts at (1, 1) in green on magenta, so that "the colours
  // current when the line begins" are told apart from light grey on black.
  constexpr std::uint8_t kStart = 0x52;
  // A code is four characters, and its two digits are judged separately: the first sets the
  // background and the second the foreground. "@X9C" on 0x52 keeps background 5 and takes
  // foreground C, giving 0x5C; "@Xa1" gives 0x51. Attributes need one entry per cell left on
  // screen, so the backspace case has one. Its literal is split because "\x08b" would be read as a
  // single escape, "b" being a hexadecimal digit.
  struct Case {
    const char* name;
    std::string line;
    std::string shown;
    std::vector<std::uint8_t> attributes;  // of the cells shown, from column 1
  } cases[] = {
      {"@X1E: yellow on blue", "@X1Eab", "ab", {0x1E, 0x1E}},
      {"@X9C: background kept, light red", "a@X9Cb", "ab", {kStart, 0x5C}},
      {"@Xab changes nothing, is taken out", "a@Xabb", "ab", {kStart, kStart}},
      {"@x1E: small x is text", "@x1E", "@x1E", {kStart, kStart, kStart, kStart}},
      {"@@X1E: the second @ is text", "@@X1E", "@@X1E", {kStart, kStart, kStart, kStart, kStart}},
      {"@@@X1E: a pair, then a code", "@@@X1Ea", "@@a", {kStart, kStart, 0x1E}},
      {"trailing @ is shown", "ab@", "ab@", {kStart, kStart, kStart}},
      {"trailing @X is taken out", "ab@X", "ab", {kStart, kStart}},
      {"trailing @X1 is taken out", "ab@X1", "ab", {kStart, kStart}},
      {"two codes in one line", "a@X01b@X4Fc", "abc", {kStart, 0x01, 0x4F}},
      {"small letter as background, digit as foreground", "@Xa1x", "x", {0x51}},
      {"8 as background changes nothing", "@X8Fz", "z", {0x5F}},
      {"@X@X: the code's characters are never a code start", "@X@X1E", "1E", {kStart, kStart}},
      {"control characters act: backspace",
       "a\x08"
       "b",
       "b",
       {kStart}},
      {"glyphs above 127 are shown", "\xB0\xDB", "\xB0\xDB", {kStart, kStart}},
      {"empty line", "", "", {}},
  };
  for (const Case& c : cases) {
    platform::console::ClearScreen();
    // Clearing paints the cells in the current colours, so it has to come before these two calls;
    // otherwise the untouched cell checked below would not be light grey on black. Foreground 2
    // and background 5 make 5 * 16 + 2 = 0x52.
    platform::console::SetForeground(2);
    platform::console::SetBackground(5);
    RenderCodedLine(c.line);
    EXPECT_EQ(RowText(1), c.shown) << c.name;
    // Goes by the number of attributes, so the empty line skips the loop and the check after it
    // looks at column 1.
    for (std::size_t i = 0; i < c.attributes.size(); ++i) {
      EXPECT_EQ(Screen().At(static_cast<int>(i) + 1, 1).attribute, c.attributes[i])
          << c.name << ", column " << i + 1;
    }
    EXPECT_EQ(Screen().At(static_cast<int>(c.attributes.size()) + 1, 1).attribute, kGreyOnBlack)
        << c.name << ": the cell after the line is untouched";
    EXPECT_EQ(Screen().cursor_column, 1) << c.name;
    EXPECT_EQ(Screen().cursor_row, 2) << c.name;
    // Written without setting colours first, so its attribute shows what the line before left
    // behind, even where that line ended inside a cut-off code.
    RenderCodedLine("next");
    EXPECT_EQ(Screen().At(1, 2).attribute, kGreyOnBlack)
        << c.name << ": the next line begins light grey on black";
  }
}

TEST_F(RenderCodedLineTest, ALineOf80CharactersWrapsAndItsLineEndSkipsARow) {
  // Row 2 is filled beforehand so that a single character written there would show. The 80
  // characters move the cursor on, hence the second MoveCursor.
  platform::console::MoveCursor(1, 2);
  platform::console::WriteText(Repeat('#', 80));
  platform::console::MoveCursor(1, 1);
  RenderCodedLine(Repeat('a', 80));
  EXPECT_EQ(RowText(1), Repeat('a', 80));
  EXPECT_EQ(RowText(2), Repeat('#', 80)) << "the row below is left untouched";
  // The 80th character already wraps the cursor to row 2, and the line end then moves it to row 3.
  // With 82 characters from row 5 the last two stand on row 6 and the cursor ends on row 7.
  EXPECT_EQ(Screen().cursor_row, 3);

  platform::console::MoveCursor(1, 5);
  RenderCodedLine(Repeat('b', 80) + "cd");
  EXPECT_EQ(RowText(6), "cd");
  EXPECT_EQ(Screen().cursor_row, 7);
}

TEST_F(RenderCodedLineTest, ALineEndOnRow25ScrollsTheScreen) {
  // Marks row 1, so that its disappearance proves that the whole screen moved and not just the
  // bottom rows.
  platform::console::WriteText("top");
  platform::console::MoveCursor(1, 25);
  RenderCodedLine("@X4Fbottom");
  EXPECT_EQ(RowText(24), "bottom");
  EXPECT_EQ(Screen().At(1, 24).attribute, 0x4F);
  EXPECT_EQ(RowText(1), "");
  EXPECT_EQ(RowText(25), "");
  // The row that scrolling brings in must not take on the 0x4F of the line just written.
  EXPECT_EQ(Screen().At(1, 25).attribute, kGreyOnBlack) << "the new bottom row is light grey on black";
  EXPECT_EQ(Screen().cursor_row, 25);
}

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "L" + std::to_string(i) + "\r\n";
  return text;
}

using RenderCodedFileTest = WithConsole;

// Each of the 24 line ends moves the cursor down one row, from row 1 to row 25. That is the most a
// file can hold without scrolling, provided no line wraps.
TEST_F(RenderCodedFileTest, TwentyFourLinesFillRows1To24WithoutScrolling) {
  WriteBytes("text", NumberedLines(24));
  RenderCodedFile("text");
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(RowText(row), "L" + std::to_string(row));
  EXPECT_EQ(RowText(25), "");
  EXPECT_EQ(Screen().cursor_column, 1);
  EXPECT_EQ(Screen().cursor_row, 25);
}

TEST_F(RenderCodedFileTest, ATwentyFifthLineScrollsTheWholeScreenUpByOne) {
  WriteBytes("text", NumberedLines(25));
  RenderCodedFile("text");
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(RowText(row), "L" + std::to_string(row + 1));
  EXPECT_EQ(RowText(25), "");
  EXPECT_EQ(Screen().cursor_row, 25);
}

TEST_F(RenderCodedFileTest, TheLastLineWithoutALineEndIsWrittenToo) {
  WriteBytes("text", "@X1Efirst\r\nlast");
  RenderCodedFile("text");
  EXPECT_EQ(RowText(1), "first");
  EXPECT_EQ(RowText(2), "last");
  EXPECT_EQ(Screen().At(1, 2).attribute, kGreyOnBlack);
  // The last line gets a line end on screen although the file has none: two lines leave the cursor
  // on row 3.
  EXPECT_EQ(Screen().cursor_row, 3);
}

TEST_F(RenderCodedFileTest, AnEmptyFileWritesNothingAndLeavesTheCursor) {
  WriteBytes("text", "");
  // A position away from the corner shows that not even a line end is written when there is no
  // line at all.
  platform::console::MoveCursor(5, 7);
  const int descriptors = OpenDescriptors();
  RenderCodedFile("text");
  EXPECT_EQ(Screen().cursor_column, 5);
  EXPECT_EQ(Screen().cursor_row, 7);
  EXPECT_EQ(OpenDescriptors(), descriptors) << "the file is closed again";
}

TEST_F(RenderCodedFileTest, AMissingFileIsCode2) {
  try {
    RenderCodedFile("absent");
    FAIL() << "RenderCodedFile returned";
  } catch (const platform::console::ProgramEnded& end) {
    EXPECT_EQ(end.exit_code, 2);
  }
  EXPECT_EQ(mem.stdout_text, "Runtime error 002 at RenderCodedFile, opening absent.\r\n");
}

using ShowMenuScreenTest = WithConsole;

TEST_F(ShowMenuScreenTest, DrawsTheWholeSectionFromTheCursorAndClosesBothFiles) {
  WriteBytes(std::string(content::kMagazineFileName),
             "=Cover=\r\ncover\r\n=End=\r\n=Menu=\r\n@X1Emenu one\r\nmenu two\r\n=End=\r\n");
  // Only the first line starts at column 3, which accounts for the two blanks before "menu one";
  // its line end returns to column 1 for the next line.
  platform::console::MoveCursor(3, 4);
  reader::ShowMenuScreen("=Menu=");
  EXPECT_EQ(RowText(4), "  menu one");
  EXPECT_EQ(Screen().At(3, 4).attribute, 0x1E);
  EXPECT_EQ(RowText(5), "menu two");
  EXPECT_EQ(Screen().cursor_row, 6);
  EXPECT_FALSE(HoldsOpen(std::string(content::kMagazineFileName)));
  EXPECT_FALSE(HoldsOpen(std::string(content::kTempSectionFileName)));
  // The section is copied with its colour codes as they stand. They are taken out only while
  // drawing.
  EXPECT_EQ(ReadBytes(std::string(content::kTempSectionFileName)), "@X1Emenu one\r\nmenu two\r\n");
}

TEST_F(ShowMenuScreenTest, AMissingMagazineFileIsCode2) {
  try {
    reader::ShowMenuScreen("=Menu=");
    FAIL() << "ShowMenuScreen returned";
  } catch (const platform::console::ProgramEnded& end) {
    EXPECT_EQ(end.exit_code, 2);
  }
  // The report names ExtractSection and not the function called, because the magazine is opened
  // there.
  EXPECT_EQ(mem.stdout_text, "Runtime error 002 at ExtractSection, opening trimel.dat.\r\n");
}

}  // namespace
}  // namespace content_test
