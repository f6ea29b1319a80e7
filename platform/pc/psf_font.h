// A PC screen font file (PSF, version 1 or 2) with its Unicode table: the
// format of the Linux console's fonts. Only 8 dots wide fonts are read.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace platform::pc {

struct PsfFont {
  int glyph_count = 0;
  int height = 0;                                 // scan lines a glyph
  std::vector<std::uint8_t> bitmaps{};            // height bytes a glyph, top first, bit 7 the left dot
  std::map<char32_t, int> glyph_of_code_point{};  // from the Unicode table; the first glyph wins
};

// Reads the font from the file's bytes. Empty glyph_count and a reason in
// error when the bytes are not such a font.
PsfFont ParsePsf(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace platform::pc
