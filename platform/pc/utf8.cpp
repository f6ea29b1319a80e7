#include "platform/pc/utf8.h"

#include <cstdint>

namespace platform::pc::utf8 {
namespace {

// What a lead byte starts: how many bytes in all, its own bits, and the
// range of the byte after it (narrower than 80-BF where a wider range would
// allow an overlong form, a surrogate or a code point past U+10FFFF).
struct Lead {
  std::size_t length = 0;  // 0: no sequence starts here
  std::uint8_t bits = 0;
  std::uint8_t second_low = 0x80;
  std::uint8_t second_high = 0xBF;
};

constexpr Lead LeadOf(std::uint8_t byte) {
  if (byte < 0x80) return {1, byte};
  if (byte >= 0xC2 && byte <= 0xDF) return {2, static_cast<std::uint8_t>(byte & 0x1F)};
  if (byte == 0xE0) return {3, 0x00, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x0D, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, static_cast<std::uint8_t>(byte & 0x0F)};
  if (byte == 0xF0) return {4, 0x00, 0x90, 0xBF};
  if (byte == 0xF4) return {4, 0x04, 0x80, 0x8F};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, static_cast<std::uint8_t>(byte & 0x07)};
  return {};
}

}  // namespace

Decoded DecodeFront(std::string_view bytes) {
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const Lead lead = LeadOf(at(0));
  if (lead.length == 0) return {};
  char32_t value = lead.bits;
  for (std::size_t i = 1; i < lead.length; ++i) {
    if (i == bytes.size()) return Decoded{0, 0, true};
    const std::uint8_t low = i == 1 ? lead.second_low : 0x80;
    const std::uint8_t high = i == 1 ? lead.second_high : 0xBF;
    if (at(i) < low || at(i) > high) return {};
    value = value << 6 | (at(i) & 0x3Fu);
  }
  return Decoded{value, lead.length, false};
}

std::string Encode(char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = U'\uFFFD';
  std::string out;
  const auto put = [&](char32_t bits) { out += static_cast<char>(bits); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | c >> 6);
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | c >> 12);
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | c >> 18);
    put(0x80 | (c >> 12 & 0x3F));
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace platform::pc::utf8
