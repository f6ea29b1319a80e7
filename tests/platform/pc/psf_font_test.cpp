#include "platform/pc/psf_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/vga_font.h"

namespace platform::pc {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Le32(Bytes& b, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// A version 2 font of three 8 x 16 glyphs: glyph k has k + 1 on every scan
// line. Glyph 0 is "A" and U+0391; glyph 1 is "B" and a sequence;
// glyph 2 is the light shade.
Bytes Psf2(std::uint32_t width = 8, bool table = true) {
  Bytes b;
  Le32(b, 0x864AB572);
  Le32(b, 0);
  Le32(b, 32);
  Le32(b, table ? 1 : 0);
  Le32(b, 3);
  Le32(b, 16);
  Le32(b, 16);
  Le32(b, width);
  for (std::uint8_t k = 0; k < 3; ++k) b.insert(b.end(), 16, static_cast<std::uint8_t>(k + 1));
  const Bytes unicode = {'A', 0xCE, 0x91, 0xFF, 'B', 0xFE, 'e', 0xCC, 0x81, 0xFF, 0xE2, 0x96, 0x91, 0xFF};
  if (table) b.insert(b.end(), unicode.begin(), unicode.end());
  return b;
}

TEST(PsfFontTest, ReadsVersionTwoWithItsUnicodeTable) {
  std::string error;
  const PsfFont font = ParsePsf(Psf2(), error);
  ASSERT_EQ(font.glyph_count, 3) << error;
  EXPECT_EQ(font.height, 16);
  EXPECT_EQ(font.bitmaps.size(), 48u);
  EXPECT_EQ(font.bitmaps[16], 2);
  EXPECT_EQ(font.glyph_of_code_point.at(U'A'), 0);
  EXPECT_EQ(font.glyph_of_code_point.at(U'\u0391'), 0);
  EXPECT_EQ(font.glyph_of_code_point.at(U'B'), 1);
  EXPECT_EQ(font.glyph_of_code_point.at(U'\u2591'), 2);
  // A combining sequence names no single character.
  EXPECT_FALSE(font.glyph_of_code_point.contains(U'e'));
  EXPECT_FALSE(font.glyph_of_code_point.contains(U'\u0301'));
}

TEST(PsfFontTest, RefusesWhatItCannotUse) {
  Bytes truncated = Psf2();
  truncated.resize(40);
  Bytes cut_table = Psf2();
  cut_table.pop_back();
  struct Case {
    std::string name;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"not a font", {'P', 'N', 'G', 0, 1, 2, 3, 4}},
      {"glyphs cut short", truncated},
      {"table cut short", cut_table},
      {"no table", Psf2(8, false)},
      {"16 dots wide", Psf2(16)},
      {"version 1 header only", {0x36, 0x04}},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(ParsePsf(c.bytes, error).glyph_count, 0) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

TEST(PsfFontTest, Cp437FontNamesEveryMissingGlyph) {
  // Version 1, 256 glyphs; the table names only "A" (glyph 65) and the full block (glyph 219).
  Bytes b = {0x36, 0x04, 0x02, 16};
  for (int k = 0; k < 256; ++k) b.insert(b.end(), 16, static_cast<std::uint8_t>(k));
  for (int k = 0; k < 256; ++k) {
    if (k == 65) b.insert(b.end(), {'A', 0});
    if (k == 219) b.insert(b.end(), {0x88, 0x25});
    b.insert(b.end(), {0xFF, 0xFF});
  }
  std::string error;
  const PsfFont psf = ParsePsf(b, error);
  ASSERT_EQ(psf.glyph_count, 256) << error;
  VgaFont font{};
  EXPECT_FALSE(FontFromPsf(psf, font, error));
  EXPECT_NE(error.find("U+263A"), std::string::npos) << error;  // the face of byte 1
  EXPECT_NE(error.find("U+2592"), std::string::npos) << error;
  EXPECT_EQ(error.find("U+2588"), std::string::npos) << error;  // found
  EXPECT_EQ(error.find("U+0020"), std::string::npos) << error;  // a blank needs no glyph
  EXPECT_EQ(error.find("U+00A0"), std::string::npos) << error;
  EXPECT_EQ(font[219][0], 219);
  EXPECT_EQ(font['A'][15], 65);
}

TEST(PsfFontTest, BuiltInFontHasTheVgaShapes) {
  const VgaFont& font = BuiltInFont();
  for (std::uint8_t line : font[0xDB]) EXPECT_EQ(line, 0xFF);  // full block
  for (std::uint8_t line : font[' ']) EXPECT_EQ(line, 0x00);
  for (std::uint8_t line : font[0]) EXPECT_EQ(line, 0x00);
  // The lower half block: the upper seven scan lines empty, the lower eight full.
  for (int line = 0; line < 7; ++line) EXPECT_EQ(font[0xDC][static_cast<std::size_t>(line)], 0x00);
  for (int line = 8; line < 16; ++line) EXPECT_EQ(font[0xDC][static_cast<std::size_t>(line)], 0xFF);
  EXPECT_NE(font['A'], font['B']);
  EXPECT_NE(font[1], font[' ']);  // the face of byte 1 is drawn, not blank
}

}  // namespace
}  // namespace platform::pc
