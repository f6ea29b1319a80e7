// A key as the terminal names it, before the PC's rules make a code of it:
// a named key, a function key by terminfo's number, or a typed character,
// each with the modifiers the terminal sent.
#pragma once

#include "platform/pc/keyboard.h"

namespace platform {

// The modifiers of either: a key's own with those a form adds.
constexpr PcModifiers Either(PcModifiers a, PcModifiers b) {
  return PcModifiers{a.shift || b.shift, a.ctrl || b.ctrl, a.alt || b.alt};
}

struct TerminalKey {
  enum class Kind : std::uint8_t { kNamed, kFunction, kCharacter };
  Kind kind = Kind::kCharacter;
  PcNamedKey named = PcNamedKey::kEscape;  // kNamed
  // kFunction: F1 to F63 as terminfo numbers them; xterm's terminfo names
  // F1 to F12 with modifiers F13 to F60.
  int function = 0;
  char32_t character = 0;  // kCharacter
  PcModifiers modifiers{};

  static constexpr TerminalKey Named(PcNamedKey key, PcModifiers with = {}) {
    return TerminalKey{Kind::kNamed, key, 0, 0, with};
  }
  static constexpr TerminalKey Function(int number, PcModifiers with = {}) {
    return TerminalKey{Kind::kFunction, PcNamedKey::kEscape, number, 0, with};
  }
  static constexpr TerminalKey Character(char32_t code_point, PcModifiers with = {}) {
    return TerminalKey{Kind::kCharacter, PcNamedKey::kEscape, 0, code_point, with};
  }
};

}  // namespace platform
