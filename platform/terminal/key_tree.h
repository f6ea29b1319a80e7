// The key strings matched as a tree, byte by byte, as the terminal sends
// them: the longest string the bytes begin with, and whether more bytes
// could still make a longer one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/terminal/key_strings.h"

namespace platform::terminal {

class KeyTree {
 public:
  KeyTree() = default;
  // Of two strings with the same bytes the one added first counts.
  void Add(std::string_view bytes, const TerminalKey& key);
  void Add(const std::vector<KeyString>& keys);

  struct Match {
    const TerminalKey* key = nullptr;  // of the longest string the bytes begin with
    std::size_t length = 0;            // its length
    bool longer_possible = false;      // all the bytes begin a longer string
  };
  Match Longest(std::string_view bytes) const;
  // The key of exactly these bytes; null for none.
  const TerminalKey* Find(std::string_view bytes) const;

 private:
  struct Node {
    std::optional<TerminalKey> key;
    std::vector<std::pair<unsigned char, std::uint32_t>> children;  // by byte, to nodes_
  };
  std::optional<std::uint32_t> Child(std::uint32_t node, unsigned char byte) const;
  std::vector<Node> nodes_{Node{}};  // the root first
};

// The tree of a terminal type: terminfo's strings first, then the common ones.
KeyTree TerminalKeyTree(const char* term);

}  // namespace platform::terminal
