// Code page 437: the PC's character set, as glyphs.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::pc {

// Unicode code point of the glyph that a PC screen shows for a byte, the
// pictures of bytes 1 to 31 and 127 included; byte 0 shows blank.
char32_t Cp437Glyph(std::uint8_t byte);

// The same glyph encoded as UTF-8, ready for a terminal.
std::string_view Cp437Utf8(std::uint8_t byte);

// The byte whose glyph is this code point, if code page 437 has one. Plain
// ASCII maps to itself (control characters included), so text round-trips.
std::optional<std::uint8_t> Cp437FromCodePoint(char32_t code_point);

}  // namespace platform::pc
