// The bytes that show each CP437 glyph on a terminal: UTF-8, or, in a
// locale with an 8-bit charset, that charset's byte where it has the glyph,
// a line of the DEC special graphics set for box drawing where the terminal
// has that set, and a plain ASCII stand-in otherwise. No byte from 0x80 to
// 0x9F ever goes out in an 8-bit charset: there they are C1 controls.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::terminal {

class GlyphSet {
 public:
  static GlyphSet Utf8();
  // charset as nl_langinfo(CODESET) names it ("ISO-8859-1", "ANSI_X3.4-1968");
  // one iconv does not know is taken as ASCII.
  static GlyphSet ForCharset(std::string_view charset, bool line_drawing);

  std::string_view Bytes(std::uint8_t glyph) const { return bytes_[glyph]; }

 private:
  std::array<std::string, 256> bytes_{};
};

}  // namespace platform::terminal
