#include "platform/terminal/glyph_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/pc/cp437.h"

namespace platform::terminal {
namespace {

// Every byte an 8-bit terminal is sent for a glyph: printable in its
// charset, never a C1 control.
void ExpectNoControls(const GlyphSet& set, const char* name) {
  for (int b = 0; b < 256; ++b) {
    const std::string_view bytes = set.Bytes(static_cast<std::uint8_t>(b));
    ASSERT_FALSE(bytes.empty()) << name << " glyph " << b;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto c = static_cast<std::uint8_t>(bytes[i]);
      const bool escape_of_the_line_set =
          c == 0x1B && (bytes.substr(i, 3) == "\x1b(0" || bytes.substr(i, 3) == "\x1b(B");
      if (escape_of_the_line_set) {
        i += 2;
        continue;
      }
      EXPECT_TRUE(c >= 0x20 && c != 0x7F && (c < 0x80 || c > 0x9F))
          << name << " glyph " << b << " byte " << int(c);
    }
  }
}

TEST(GlyphSetTest, Utf8IsTheCp437Table) {
  const GlyphSet set = GlyphSet::Utf8();
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(set.Bytes(static_cast<std::uint8_t>(b)), pc::Cp437Utf8(static_cast<std::uint8_t>(b)));
}

TEST(GlyphSetTest, EightBitCharsetsGetTheirOwnBytesOrAStandIn) {
  struct Case {
    const char* charset;
    bool line_drawing;
    std::uint8_t glyph;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"ISO-8859-1", false, 0x82, "\xE9"},  // é is Latin-1's own
      {"ISO-8859-1", false, 0xF8, "\xB0"},  // °
      {"ISO-8859-1", false, 'A', "A"},
      {"ISO-8859-1", false, 0xDB, "#"},             // no block in Latin-1
      {"ISO-8859-1", false, 0xC4, "-"},             // ─ without the line set
      {"ISO-8859-1", true, 0xC4, "\x1b(0q\x1b(B"},  // ─ through the DEC set
      {"ISO-8859-1", true, 0xC9, "\x1b(0l\x1b(B"},  // ╔ takes the single corner
      {"ISO-8859-1", true, 0xB1, "\x1b(0a\x1b(B"},  // ▒ the checkerboard
      {"ISO-8859-1", true, 0xDC, "_"},              // ▄ has no line
      {"ANSI_X3.4-1968", false, 0x82, "?"},         // é: the C locale has nothing for it
      {"ANSI_X3.4-1968", false, 0x10, ">"},         // ►
      {"ANSI_X3.4-1968", false, 0x00, " "},
      {"KOI8-R", false, 0xC4, "-"},  // KOI8-R has ─, but as 0x80, a C1 byte
      {"no-such-charset", false, 0x82, "?"},
  };
  for (const Case& c : cases) {
    const GlyphSet set = GlyphSet::ForCharset(c.charset, c.line_drawing);
    EXPECT_EQ(set.Bytes(c.glyph), c.want) << c.charset << " glyph " << int(c.glyph);
  }
  ExpectNoControls(GlyphSet::ForCharset("ISO-8859-1", true), "Latin-1");
  ExpectNoControls(GlyphSet::ForCharset("KOI8-R", false), "KOI8-R");
  ExpectNoControls(GlyphSet::ForCharset("CP1252", false), "CP1252");
  ExpectNoControls(GlyphSet::ForCharset("ANSI_X3.4-1968", false), "ASCII");
}

}  // namespace
}  // namespace platform::terminal
