/*
 * Keeps the key strings as a byte tree in one vector, where nodes name their children by index,
 * and walks it from the root. Both Add overloads grow it, Longest remembers the last key passed on
 * the way down, and Find accepts that match only if it covers all the bytes.
 */
#include "platform/terminal/key_tree.h"

namespace platform::terminal {

void KeyTree::Add(std::string_view bytes, const TerminalKey& key) {
  std::uint32_t node = 0;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (const std::optional<std::uint32_t> next = Child(node, byte)) {
      node = *next;
      continue;
    }
    // Taken before the push, the size is the new node's index. The parent is looked up again
    // afterwards, since growing the vector may move every node.
    const auto added = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(Node{});
    nodes_[node].children.emplace_back(byte, added);
    node = added;
  }
  // An empty string ends at the root, which therefore never holds a key.
  if (node != 0 && !nodes_[node].key) nodes_[node].key = key;
}

void KeyTree::Add(const std::vector<KeyString>& keys) {
  for (const KeyString& k : keys) Add(k.bytes, k.key);
}

std::optional<std::uint32_t> KeyTree::Child(std::uint32_t node, unsigned char byte) const {
  for (const auto& [b, child] : nodes_[node].children) {
    if (b == byte) return child;
  }
  return std::nullopt;
}

KeyTree::Match KeyTree::Longest(std::string_view bytes) const {
  Match match;
  std::uint32_t node = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::optional<std::uint32_t> next = Child(node, static_cast<unsigned char>(bytes[i]));
    if (!next) return match;
    node = *next;
    if (nodes_[node].key) {
      // Points into nodes_, so a later Add may leave it dangling.
      match.key = &*nodes_[node].key;
      match.length = i + 1;
    }
  }
  match.longer_possible = !nodes_[node].children.empty();
  return match;
}

const TerminalKey* KeyTree::Find(std::string_view bytes) const {
  const Match match = Longest(bytes);
  return match.length == bytes.size() ? match.key : nullptr;
}

KeyTree TerminalKeyTree(const char* term) {
  KeyTree tree;
  tree.Add(ReadTerminfoKeys(term).keys);
  tree.Add(CommonKeyStrings());
  return tree;
}

}  // namespace platform::terminal
