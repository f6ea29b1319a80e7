/*
 * Draws the shelf, a list of magazine issues with a bar on the chosen one, and reads characters
 * and colours back from the console. A single test redraws the same view in several states, so
 * each step builds on the screen and the view left by the one before.
 */
#include "reader/shelf_screen.h"

#include <string>

#include "platform/console/console.h"
#include "test_support.h"

namespace content_test {
namespace {

using platform::console::Screen;

using ShelfScreenTest = WithConsole;

// Unlike the fixture's RowText for a whole row, this keeps blanks, so a check can also prove that
// cells are empty or that a longer name was covered.
std::string RowText(int column, int row, std::size_t length) {
  std::string text;
  for (std::size_t k = 0; k < length; ++k)
    text += static_cast<char>(Screen().At(column + static_cast<int>(k), row).glyph);
  return text;
}

// The about lines go through the same parser the program uses. Without them an issue has no title,
// and the shelf shows its file name without the extension: "b" for "b.dat".
content::ShelfIssue Issue(std::string name, std::vector<std::string> about = {}) {
  return {std::move(name), content::ParseAbout(about).about};
}

TEST_F(ShelfScreenTest, RowsInTheMenusColoursTheBarAcrossTheSummaryAndTheNotice) {
  platform::console::InitConsole();
  reader::ShelfView view;
  view.issues = {Issue("a.dat", {"Title: Alpha", "Summary: first"}), Issue("b.dat"), Issue("c.dat")};
  view.heading = "shelf";
  view.notice = "b ended with status 2\x07";
  // The bar stays on its row and the list moves behind it: issue i stands on row kShelfBarRow + i
  // - 1 when issue 1 is chosen.
  reader::DrawShelfScreen(view, 1);
  EXPECT_EQ(RowText(30, 4, 22), "3 issues, by file name") << "none gives a date or number";
  // Three issues: one above the bar, one on it, one below; the rows beyond are blank.
  EXPECT_EQ(RowText(reader::kShelfColumn, reader::kShelfBarRow - 1, 5), "Alpha");
  EXPECT_EQ(RowText(reader::kShelfColumn, reader::kShelfBarRow, 5), "b    ");
  EXPECT_EQ(RowText(reader::kShelfColumn, reader::kShelfBarRow + 1, 5), "c    ");
  EXPECT_EQ(RowText(reader::kShelfColumn, reader::kShelfBarRow - 2, 5), "     ");
  for (std::size_t k = 0; k < reader::kShelfWidth; ++k)
    EXPECT_EQ(Screen().At(reader::kShelfColumn + static_cast<int>(k), reader::kShelfBarRow).attribute, 0x20)
        << "the bar, black on green, across column " << k + 1;
  EXPECT_EQ(Screen().At(reader::kShelfColumn, reader::kShelfBarRow - 1).attribute, 0x0F)
      << "white beside the bar";
  EXPECT_EQ(RowText(reader::kShelfColumn, reader::kSummaryRow, 5), "     ") << "b says nothing of itself";
  EXPECT_EQ(RowText(reader::kShelfColumn, reader::kNoticeRow, 22), "b ended with status 2?")
      << "a byte the console would ring shows as ?";

  // One issue with a number is enough to change the heading. The line stays centred: 22 characters
  // from column 30 and 26 from column 28 have the same middle.
  view.issues[2] = Issue("c.dat", {"Number: 2"});
  reader::DrawShelfScreen(view, 1);
  EXPECT_EQ(RowText(28, 4, 26), "3 issues, the newest first");

  // Redraws only for a new choice. Issue 0 moves onto the bar and its summary replaces the blank
  // one.
  reader::DrawShelfRows(view, 0);
  EXPECT_EQ(RowText(reader::kShelfColumn, reader::kShelfBarRow, 5), "Alpha");
  EXPECT_EQ(RowText(reader::kShelfColumn, reader::kSummaryRow, 6), "first ");

  // A folder emptied while the shelf was away says so, and has no bar.
  reader::DrawShelfScreen(reader::ShelfView{{}, "shelf", ""}, 0);
  // The upper four bits are the background, so the mask tells the green bar from plain black
  // whatever the text colour is.
  EXPECT_EQ(Screen().At(reader::kShelfColumn, reader::kShelfBarRow).attribute & 0xF0, 0x00);
  EXPECT_EQ(RowText(reader::kShelfColumn, reader::kSummaryRow, 16), "The folder holds");
}

}  // namespace
}  // namespace content_test
