#include "platform/web/screen_text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::web {
namespace {

// A rolling menu of three rows under a bar of black on green.
const FocusArea kMenu{10, 20, 5, 7, 6, 0x20};

void Write(pc::ScreenModel& screen, int column, int row, std::string_view text,
           std::uint8_t attribute = 0x07) {
  for (char c : text) {
    screen.At(column, row) = pc::Cell{static_cast<std::uint8_t>(c), attribute};
    ++column;
  }
}

TEST(ScreenTextTest, RowsAreTheirWordsWithoutDrawingsOrRules) {
  pc::ScreenModel screen;
  Write(screen, 1, 1, "\xC9\xCD\xCD\xCD THE HARBOUR \xCD\xCD\xCD\xBB");      // a framed title
  Write(screen, 1, 2, "\xFA \xFA Nine issues in \xF9 and the\xFA");          // a starry sky around words
  Write(screen, 1, 3, "\xDB\xDB\xDB\xDF\xDF\xB0\xB1\xB2");                   // blocks and shades
  Write(screen, 1, 4, "tallow ........ bittern & nib -- caf\x82 \xE0\xE1");  // a rule of dots, &, letters
  Write(screen, 1, 5, "\x10 Sound Corner");                                  // an arrow's picture
  EXPECT_EQ(RowWords(screen, 1), "THE HARBOUR");
  EXPECT_EQ(RowWords(screen, 2), "Nine issues in and the\xC2\xB7");
  EXPECT_EQ(RowWords(screen, 3), "");
  EXPECT_EQ(RowWords(screen, 4), "tallow bittern & nib -- caf\xC3\xA9 \xCE\xB1\xC3\x9F");
  EXPECT_EQ(RowWords(screen, 5), "Sound Corner");
}

TEST(ScreenTextTest, AFadeSaysNothingAndAScrollOnlyItsNewLines) {
  pc::ScreenModel before;
  for (int row = 1; row <= 24; ++row) Write(before, 1, row, "line " + std::to_string(row));
  pc::ScreenModel faded = before;
  for (pc::Cell& cell : faded.cells) cell.attribute = 0x00;
  EXPECT_EQ(NewText(before, faded, kMenu), "");

  pc::ScreenModel down;
  for (int row = 1; row <= 24; ++row) Write(down, 1, row, "line " + std::to_string(row + 1));
  EXPECT_EQ(NewText(before, down, kMenu), "line 25");
  pc::ScreenModel page;
  for (int row = 1; row <= 24; ++row) Write(page, 1, row, "line " + std::to_string(row + 24));
  const std::string said = NewText(before, page, kMenu);
  EXPECT_EQ(said.substr(0, said.find('\n')), "line 25");
  EXPECT_EQ(said.substr(said.rfind('\n') + 1), "line 48");
}

TEST(ScreenTextTest, TheMenuIsHeardByTheTitleUnderItsBar) {
  pc::ScreenModel cover;
  Write(cover, 1, 1, "THE COVER");
  pc::ScreenModel menu;
  Write(menu, 1, 1, "CONTENTS");
  Write(menu, 1, 6, "a picture");
  Write(menu, 10, 5, "  Hello    ");
  Write(menu, 10, 6, "  Harbour  ", 0x20);
  Write(menu, 10, 7, "  QUIT     ");
  // Shown first: the screen without the ring, then the title under the bar.
  EXPECT_EQ(NewText(cover, menu, kMenu), "CONTENTS\na picture\nHarbour");
  // Rolled: the title alone.
  pc::ScreenModel rolled = menu;
  Write(rolled, 10, 5, "  Harbour  ");
  Write(rolled, 10, 6, "  QUIT     ", 0x20);
  Write(rolled, 10, 7, "  Hello    ");
  EXPECT_EQ(NewText(menu, rolled, kMenu), "QUIT");
}

TEST(ScreenTextTest, WithoutTheBarTheAreaIsPartOfTheText) {
  // An article whose lines run through the menu's cells.
  pc::ScreenModel before;
  pc::ScreenModel after;
  Write(after, 1, 6, "the harbour at night, its lamps");
  EXPECT_EQ(NewText(before, after, kMenu), "the harbour at night, its lamps");
}

// What Ctrl+C copies: every glyph as its Unicode character, the frames
// and blocks too, each row without its trailing spaces, none after the last.
TEST(ScreenTextTest, TheCopiedTextIsTheWholeScreenInUnicode) {
  pc::ScreenModel screen;
  Write(screen, 3, 1, "\xC9\xCD\xBB caf\x82");
  Write(screen, 1, 3, "\xDB\xB0 \x10 1\xAB");
  screen.At(3, 3).glyph = 0;  // a NUL cell is a space, between glyphs or trailing
  screen.At(8, 3).glyph = 0;
  EXPECT_EQ(ScreenText(screen), "  \u2554\u2550\u2557 caf\u00e9\n\n\u2588\u2591 \u25ba 1\u00bd");
  EXPECT_EQ(ScreenText(pc::ScreenModel{}), "") << "a blank screen";
}

// A key that moves nothing says why, by its direction; other keys nothing.
TEST(ScreenTextTest, AKeyAtATextsEdgeSaysWhichEdge) {
  for (const std::uint8_t scan : {pc::pc_scan::kUp, pc::pc_scan::kPageUp, pc::pc_scan::kHome})
    EXPECT_EQ(EdgeText(pc::PcKey{pc::pc_key::kExtended, scan}), "Top of the article.") << int(scan);
  for (const std::uint8_t scan : {pc::pc_scan::kDown, pc::pc_scan::kPageDown, pc::pc_scan::kEnd})
    EXPECT_EQ(EdgeText(pc::PcKey{pc::pc_key::kExtended, scan}), "End of the article.") << int(scan);
  EXPECT_EQ(EdgeText(pc::PcKey{pc::pc_key::kExtended, pc::pc_scan::kLeft}), "");
  EXPECT_EQ(EdgeText(pc::PcKey{'H', 0}), "") << "a letter, not the scan code of Up";
  EXPECT_EQ(EdgeText(pc::PcKey{pc::pc_key::kEscape, 0}), "");
}

}  // namespace
}  // namespace platform::web
