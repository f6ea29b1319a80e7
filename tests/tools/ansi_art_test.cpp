/*
 * Feeds ANSI art, as byte strings with escape sequences, to the importer and compares the coded
 * lines, findings and credits that come back. Sauce builds the record that may trail a picture;
 * its width sets where the cursor wraps and its flag turns blink into bright backgrounds. The last
 * test takes the same road through PackMagazine, where the picture becomes a section and findings
 * become warnings with file, line and column.
 */
#include "tools/pack/ansi_art.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/pack/magazine_pack.h"

namespace tools::pack {
namespace {

// A SAUCE record as the editors write it: "SAUCE00", title, author, group,
// date, size, types, four TInfo words, comment count, flags, filler.
std::string Sauce(std::string title, std::string author, std::string group, int width, bool ice,
                  int comments = 0) {
  // Pads with blanks or cuts, so each field has its fixed size and the ones behind it keep their
  // offsets.
  auto field = [](std::string text, std::size_t size) {
    text.resize(size, ' ');
    return text;
  };
  // The text fields take 7 + 35 + 20 + 20 + 8 = 90 bytes and the binary ones below 38, which makes
  // the 128 bytes of a SAUCE record.
  std::string record = "SAUCE00" + field(title, 35) + field(author, 20) + field(group, 20) + "20261223";
  record += std::string(4, '\0');                         // file size
  record += std::string{'\x01', '\x01'};                  // character, ANSi
  // Low byte first with the high byte fixed at 0, so this helper can state widths up to 255. The
  // braces list single characters, which keeps the zero byte.
  record += std::string{static_cast<char>(width), '\0'};  // TInfo1: width
  record += std::string(6, '\0');                         // TInfo2 to TInfo4
  record += static_cast<char>(comments);
  record += static_cast<char>(ice ? 1 : 0);
  record += std::string(22, '\0');
  return record;
}

struct ImportCase {
  const char* name;
  std::string bytes;
  std::string text;     // the coded source lines
  std::string finding;  // part of the only finding, or empty for none
};

TEST(ImportAnsiArt, DrawsTheEditorsScreenAsCodedLines) {
  const std::string eighty_x(80, 'x');
  // In "@X" codes the first digit is the background and the second the foreground. ANSI and the PC
  // number colours differently: 31 is red, PC colour 4, and 33 is brown, PC colour 6, which bold
  // raises by 8 to E. Blanks show no foreground, so they need a new code only when the background
  // changes.
  const std::vector<ImportCase> cases = {
      {"plain text, CR LF", "Hi\r\nthere\r\n", "Hi\nthere\n", ""},
      {"lone LF starts a line too", "a\nb", "a\nb\n", ""},
      {"bold brown is yellow", "\x1b[1;33mA\x1b[0m", "@X0EA\n", ""},
      {"ANSI red is the PC's red", "\x1b[31mR", "@X04R\n", ""},
      {"a blank takes the colour of what follows", "\x1b[44m  \x1b[0mX", "@X17  @X07X\n", ""},
      {"blanks under one background need one code", "\x1b[32;41m AB", "@X42 AB\n", ""},
      {"inverse swaps the colours", "\x1b[7mA", "@X70A\n", ""},
      {"cursor-forward run", "A\x1b[5CB", "A     B\n", ""},
      {"cursor position from 1", "\x1b[2;3HQ", "\n  Q\n", ""},
      {"save and restore", "\x1b[sAB\x1b[uC", "CB\n", ""},
      {"erase in display starts again", "junk\x1b[2JOK", "OK\n", ""},
      {"erase to the end of the line in the background", "\x1b[44mA\x1b[K",
       "@X17A" + std::string(78, ' ') + "\n", "column 80"},
      {"tab to the next stop of eight", "A\tB", "A       B\n", ""},
      {"black blanks at the end are dropped", "A   \r\n\r\n\r\n", "A\n", ""},
      {"CP437 blocks become their glyphs", "\xDB\xB0\xC9", "█░╔\n", ""},
      {"line wraps at 80, column 80 left out", eighty_x + "y", std::string(79, 'x') + "\ny\n", "column 80"},
      {"a CR LF right after 80 cells leaves a blank line", eighty_x + "\r\ny",
       std::string(79, 'x') + "\n\ny\n", "column 80"},
      {"incomplete escape at the end", "AB\x1b[1;3", "AB\n", "inside an escape"},
      {"a lone escape at the end", "AB\x1b", "AB\n", "inside an escape"},
      {"private modes change nothing", "\x1b[?7hA", "A\n", ""},
      {"\"@X\" in the picture", "@X", "@x\n", "colour code"},
      {"\"@\" before another colour", "@\x1b[31mz", "@z\n", "\"@\"'s colours"},
      {"the beep byte gives way to a dot", "\x07", "∙\n", "not shown"},
      {"Ctrl-Z ends the picture",
       "A\x1a"
       "B",
       "A\n", ""},
      {"blink without iCE colours is dropped, and told", "\x1b[5;44mZ", "@X17Z\n", "is blink"},
      {"iCE colours with a SAUCE record",
       "\x1b[5;44mZ" + std::string("\x1a") + Sauce("Z", "nib", "", 80, true), "@X17Z\n",
       "light blue (iCE colour)"},
  };
  for (const ImportCase& c : cases) {
    const ImportedArt art = ImportAnsiArt(c.bytes);
    EXPECT_EQ(art.text, c.text) << c.name;
    if (c.finding.empty()) {
      EXPECT_TRUE(art.findings.empty())
          << c.name << ": " << (art.findings.empty() ? "" : art.findings[0].message);
    } else {
      ASSERT_EQ(art.findings.size(), 1u) << c.name;
      EXPECT_NE(art.findings[0].message.find(c.finding), std::string::npos)
          << c.name << ": " << art.findings[0].message;
    }
  }
}

TEST(ImportAnsiArt, FindingsNameTheCellOfThePicture) {
  const ImportedArt art = ImportAnsiArt("\r\n\x1b[5CA\x1b[5;41m\x1b[1;1H" + Sauce("", "", "", 80, true));
  ASSERT_TRUE(art.findings.empty());
  const ImportedArt ice = ImportAnsiArt("\r\n\x1b[5C\x1b[5;41mA" + Sauce("", "", "", 80, true));
  ASSERT_EQ(ice.findings.size(), 1u);
  EXPECT_EQ(ice.findings[0].line, 2u);
  EXPECT_EQ(ice.findings[0].column, 6u);
  EXPECT_NE(ice.findings[0].message.find("light red (iCE colour) cannot be shown; red instead"),
            std::string::npos)
      << ice.findings[0].message;
}

TEST(ImportAnsiArt, ReadsTheSauceRecordAndItsComments) {
  // Each comment line fills 64 bytes: 21 + 43 and 11 + 53. The count of 2 in the record tells how
  // many stand behind "COMNT"; the padding must be gone from the result.
  const std::string comments = "COMNT" + std::string("drawn for the gallery") + std::string(43, ' ') +
                               std::string("second line") + std::string(53, ' ');
  const ImportedArt art =
      ImportAnsiArt("Art\x1a" + comments + Sauce("Harbour", "nib", "PHOSPHOR", 40, false, 2));
  EXPECT_EQ(art.text, "Art\n");
  EXPECT_TRUE(art.sauce.present);
  EXPECT_EQ(art.sauce.title, "Harbour");
  EXPECT_EQ(art.sauce.author, "nib");
  EXPECT_EQ(art.sauce.group, "PHOSPHOR");
  EXPECT_EQ(art.sauce.width, 40u);
  const std::vector<std::string> expected_comments = {"drawn for the gallery", "second line"};
  EXPECT_EQ(art.sauce.comments, expected_comments);
  const std::vector<std::string> lines = {"; \"Harbour\" by nib of PHOSPHOR", "; drawn for the gallery",
                                          "; second line"};
  EXPECT_EQ(SauceCommentLines(art.sauce), lines);
  EXPECT_TRUE(SauceCommentLines(ImportAnsiArt("Art").sauce).empty()) << "no record, no credits";
}

TEST(ImportAnsiArt, TheSaucesWidthIsWhereTheCursorWraps) {
  // The record says 4 columns, so "e" starts a new row. All four cells are kept, unlike the 80th
  // column of a full-width picture.
  const ImportedArt art = ImportAnsiArt("abcdef" + Sauce("", "", "", 4, false));
  EXPECT_EQ(art.text, "abcd\nef\n");
}

TEST(ImportAnsiArt, ACursorSentFarDownIsHeld) {
  const ImportedArt art = ImportAnsiArt("\x1b[9999BA\x1b[9999BB");
  ASSERT_EQ(art.findings.size(), 1u);
  EXPECT_NE(art.findings[0].message.find("runs past"), std::string::npos);
  // An empty row costs one byte, its newline, so the bound allows 2000 rows and one row's worth of
  // characters.
  EXPECT_LE(art.text.size(), 2000u + 80u) << "rows stop at the limit";
}

TEST(PackMagazine, PacksAnsiArtWithItsCreditsInFrontOfTheMarker) {
  const std::string picture = "\x1b[1;31m\xDB\xDB\x1b[0m ok\r\n\x1b[5;44m \x1b[0m" + std::string("\x1a") +
                              Sauce("Boat", "nib", "", 80, true);
  const PackResult result = PackMagazine({{"art/Gallery.ANS", picture}});
  ASSERT_TRUE(result.problems.empty()) << FormatProblem(result.problems[0]);
  // The rest are about the issue as a whole: its cover and menu are not among the sources.
  ASSERT_FALSE(result.warnings.empty());
  EXPECT_EQ(FormatProblem(result.warnings[0]),
            "art/Gallery.ANS:2:1: background light blue (iCE colour) cannot be shown; blue instead");
  // Rows are filled to 79 cells: 2 blocks, a blank and "ok" leave 74, and the blue blank leaves
  // 78. The blank before "ok" stays under the red code because its background is black either way.
  // The glyphs are back to their CP437 byte DB, and the section takes its name from the file's.
  const std::string expected = "; \"Boat\" by nib\r\n=Gallery=\r\n@X0C\xDB\xDB @X07ok" +
                               std::string(74, ' ') + "\r\n@X17 @X07" + std::string(78, ' ') +
                               "\r\n=End=\r\n";
  EXPECT_EQ(result.magazine, expected);
}

}  // namespace
}  // namespace tools::pack
