/*
 * Folds bytes one at a time into a 64-bit value, so pieces added in order hash like their joined
 * text.
 */
#include "tools/web/site_hash.h"

namespace tools::web {

void ContentHash::Add(std::string_view bytes) {
  constexpr std::uint64_t kPrime = 0x100000001b3ULL;
  for (const char c : bytes) {
    value_ ^= static_cast<std::uint8_t>(c);
    value_ *= kPrime;
  }
}

std::string ContentHash::Hex() const {
  constexpr std::string_view kDigits = "0123456789abcdef";
  constexpr int kNibbles = 16;
  std::string hex(kNibbles, '0');
  // Highest digit first: i = 0 shifts by 60, i = 15 by 0.
  for (int i = 0; i < kNibbles; ++i)
    hex[static_cast<std::size_t>(i)] = kDigits[(value_ >> (60 - 4 * i)) & 0xF];
  return hex;
}

}  // namespace tools::web
