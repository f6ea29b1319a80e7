/*
 * Fills the 256-glyph table by going from each byte to its code point and from there to a bitmap.
 * A missing glyph does not end the loop, so one message names them all.
 */
#include "platform/pc/vga_font.h"

#include <algorithm>
#include <cstdio>

#include "platform/pc/cp437.h"

namespace platform::pc {

bool FontFromPsf(const PsfFont& psf, VgaFont& font, std::string& error) {
  if (psf.height != kGlyphHeight) {
    error = "the font is " + std::to_string(psf.height) + " scan lines high, not 16";
    return false;
  }
  // The text doubles as the list of missing glyphs, so anything left in it would count as a
  // failure.
  error.clear();
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t code_point = Cp437Glyph(static_cast<std::uint8_t>(byte));
    const auto found = psf.glyph_of_code_point.find(code_point);
    if (found == psf.glyph_of_code_point.end()) {
      if (code_point == U' ' || code_point == U'\u00A0') {
        font[byte] = GlyphRows{};
        continue;
      }
      char name[16];
      std::snprintf(name, sizeof name, " U+%04X", static_cast<unsigned>(code_point));
      error += name;
      continue;
    }
    // Glyphs lie 16 rows apart: glyph 3 starts at row 48.
    const auto first = psf.bitmaps.begin() + static_cast<std::ptrdiff_t>(found->second) * kGlyphHeight;
    std::copy(first, first + kGlyphHeight, font[byte].begin());
  }
  if (!error.empty()) error = "the font has no glyph for" + error;
  return error.empty();
}

}  // namespace platform::pc
