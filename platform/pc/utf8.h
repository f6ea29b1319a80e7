// UTF-8, the one spelling of Unicode text that the program reads and writes:
// the glyph tables' text, the keys a terminal, a window or a page types, the
// authors' sources. Strict, as the standard has it: no overlong forms, no
// surrogates, nothing above U+10FFFF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::pc::utf8 {

struct Decoded {
  char32_t code_point = 0;
  std::size_t length = 0;  // bytes of the sequence; 0 when there is none
  // The bytes are the start of a sequence that more bytes would complete
  // (length is then 0): a reader fed in pieces waits for them.
  bool incomplete = false;
};

// The sequence at the front of bytes (which are not empty).
Decoded DecodeFront(std::string_view bytes);

// The code point as UTF-8; U+FFFD for one that cannot be spelled.
std::string Encode(char32_t code_point);

// Every code point of the text, in order, a malformed or cut-off sequence
// giving U+FFFD for its first byte and going on after it.
template <typename Take>
void ForEachCodePoint(std::string_view text, Take take) {
  while (!text.empty()) {
    const Decoded decoded = DecodeFront(text);
    take(decoded.length == 0 ? U'\uFFFD' : decoded.code_point);
    text.remove_prefix(decoded.length == 0 ? 1 : decoded.length);
  }
}

}  // namespace platform::pc::utf8
