// The content hash in a shared file's name, so that a browser or a content
// delivery network may keep the file for ever: a new reader is a new name.
// FNV-1a over 64 bits: a name, not a seal against a forger.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tools::web {

class ContentHash {
 public:
  void Add(std::string_view bytes);
  // Sixteen hexadecimal digits.
  std::string Hex() const;

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

}  // namespace tools::web
