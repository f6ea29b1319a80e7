// Words compared as an author types them: the letters A to Z alike in
// either case, every other byte as it is (a key, a field's name, a file's
// extension; never a CP437 letter, which has no case here).
#pragma once

#include <string_view>

namespace platform::pc {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// Whether text ends in tail, in either case, with more in front of it.
constexpr bool EndsInIgnoringCase(std::string_view text, std::string_view tail) {
  return text.size() > tail.size() && SameIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

}  // namespace platform::pc
