// The character generator of the VGA text mode: 256 glyphs of 8 x 16 dots
// in code page 437 order.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/pc/psf_font.h"

namespace platform::pc {

inline constexpr int kGlyphHeight = 16;  // scan lines
// One glyph, top scan line first; bit 7 is the left dot.
using GlyphRows = std::array<std::uint8_t, kGlyphHeight>;
using VgaFont = std::array<GlyphRows, 256>;

// The font built into the program, taken from a console font at build time.
const VgaFont& BuiltInFont();

// The glyph of every byte, looked up through the code page 437 table in the
// font's Unicode table. Bytes whose glyph is a blank (0, space, 255) need no
// entry. False, with the missing code points in error, when the font lacks
// a glyph or is not 16 scan lines high.
bool FontFromPsf(const PsfFont& psf, VgaFont& font, std::string& error);

}  // namespace platform::pc
