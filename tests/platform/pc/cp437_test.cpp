/*
 * Checks the CP437 table against iconv where both show glyphs, against a written-out list for the
 * bytes a PC draws as pictures, and by leading each glyph back to its byte.
 */
#include "platform/pc/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

namespace platform::pc {
namespace {

// glibc's own CP437 table, for the bytes where it shows glyphs.
std::string IconvCp437(std::uint8_t byte) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  // The text returned on failure equals no glyph, so the comparison fails and shows the reason.
  if (cd == reinterpret_cast<iconv_t>(-1)) return "(no iconv)";
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* in_p = in;
  char* out_p = out;
  std::size_t in_left = 1, out_left = sizeof out;
  const std::size_t r = iconv(cd, &in_p, &in_left, &out_p, &out_left);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return "(iconv failed)";
  // iconv lowers out_left by what it wrote: a three-byte character leaves 5 of 8, so the string
  // gets length 3.
  return std::string(out, sizeof out - out_left);
}

TEST(Cp437Test, PrintableAndUpperHalfMatchIconv) {
  for (int b = 0x20; b < 0xFF; ++b) {
    // 0x7F, like 0xFF, is left to the list of pictures in the next test.
    if (b == 0x7F) continue;
    const auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(std::string(Cp437Utf8(byte)), IconvCp437(byte)) << "byte " << b;
  }
}

TEST(Cp437Test, ControlRangeShowsThePcPictures) {
  const std::vector<std::pair<std::uint8_t, char32_t>> pictures = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x03, U'\u2665'},
      {0x07, U'\u2022'}, {0x08, U'\u25D8'}, {0x0A, U'\u25D9'}, {0x0D, U'\u266A'},
      {0x10, U'\u25BA'}, {0x14, U'\u00B6'}, {0x15, U'\u00A7'}, {0x18, U'\u2191'},
      {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x7F, U'\u2302'}, {0xFF, U'\u00A0'},
  };
  for (const auto& [byte, glyph] : pictures)
    EXPECT_EQ(static_cast<std::uint32_t>(Cp437Glyph(byte)), static_cast<std::uint32_t>(glyph))
        << "byte " << int{byte};
  EXPECT_EQ(Cp437Utf8(0x01), "\xE2\x98\xBA");
  EXPECT_EQ(Cp437Utf8(0x00), " ");
}

TEST(Cp437Test, CodePointsFindTheirBytes) {
  // Starts at 1 because bytes 0 and 0x20 both show a blank, and the code point can lead back to
  // only one of them, 0x20.
  for (int b = 1; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(Cp437FromCodePoint(Cp437Glyph(byte)), byte) << "byte " << b;
  }
  EXPECT_EQ(Cp437FromCodePoint(U'\u00E9'), 0x82);          // é
  EXPECT_EQ(Cp437FromCodePoint(U'\u20AC'), std::nullopt);  // no euro sign on a PC
  EXPECT_EQ(Cp437FromCodePoint(U'\u4E00'), std::nullopt);
}

}  // namespace
}  // namespace platform::pc
