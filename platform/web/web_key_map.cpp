#include "platform/web/web_key_map.h"

#include <optional>

#include "platform/pc/key_rules.h"
#include "platform/pc/utf8.h"

namespace platform::web {
namespace {

using Kind = PageKey::Kind;

PageKey Key(std::optional<pc::PcKey> key) { return key ? PageKey{Kind::kKey, *key} : PageKey{}; }

// The browser's names of the keys that the PC names.
struct NamedCode {
  std::string_view code;
  pc::PcNamedKey key;
};
constexpr NamedCode kNamedCodes[] = {
    {"ArrowUp", pc::PcNamedKey::kUp},
    {"ArrowDown", pc::PcNamedKey::kDown},
    {"ArrowLeft", pc::PcNamedKey::kLeft},
    {"ArrowRight", pc::PcNamedKey::kRight},
    {"Home", pc::PcNamedKey::kHome},
    {"End", pc::PcNamedKey::kEnd},
    {"PageUp", pc::PcNamedKey::kPageUp},
    {"PageDown", pc::PcNamedKey::kPageDown},
    {"Insert", pc::PcNamedKey::kInsert},
    {"Delete", pc::PcNamedKey::kDelete},
    {"Numpad0", pc::PcNamedKey::kPad0},
    {"Numpad1", pc::PcNamedKey::kPad1},
    {"Numpad2", pc::PcNamedKey::kPad2},
    {"Numpad3", pc::PcNamedKey::kPad3},
    {"Numpad4", pc::PcNamedKey::kPad4},
    {"Numpad5", pc::PcNamedKey::kPad5},
    {"Numpad6", pc::PcNamedKey::kPad6},
    {"Numpad7", pc::PcNamedKey::kPad7},
    {"Numpad8", pc::PcNamedKey::kPad8},
    {"Numpad9", pc::PcNamedKey::kPad9},
    {"NumpadDecimal", pc::PcNamedKey::kPadPoint},
    {"NumpadComma", pc::PcNamedKey::kPadComma},
    {"NumpadEnter", pc::PcNamedKey::kPadEnter},
    {"NumpadAdd", pc::PcNamedKey::kPadPlus},
    {"NumpadSubtract", pc::PcNamedKey::kPadMinus},
    {"NumpadMultiply", pc::PcNamedKey::kPadMultiply},
    {"NumpadDivide", pc::PcNamedKey::kPadDivide},
    {"NumpadEqual", pc::PcNamedKey::kPadEquals},
    {"Enter", pc::PcNamedKey::kEnter},
    {"Escape", pc::PcNamedKey::kEscape},
    {"Backspace", pc::PcNamedKey::kBackspace},
    {"Space", pc::PcNamedKey::kSpace},
};

// The one character that key types, if it types one.
std::optional<char32_t> TypedCharacter(std::string_view key) {
  if (key.empty()) return std::nullopt;
  const pc::utf8::Decoded decoded = pc::utf8::DecodeFront(key);
  if (decoded.length != key.size()) return std::nullopt;
  return decoded.code_point;
}

// The letter or digit printed on a key of the main block, for Ctrl and Alt
// on a layout whose own character there is not ASCII.
std::optional<char32_t> PrintedOn(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key")) return static_cast<char32_t>(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.starts_with("Digit")) return static_cast<char32_t>(code[5]);
  if (code == "Minus") return U'-';
  if (code == "Equal") return U'=';
  return std::nullopt;
}

// Ctrl or Alt with a key of the main block: its own ASCII character, else
// the one printed on it.
std::optional<char32_t> ChordCharacter(std::string_view code, std::string_view key) {
  const std::optional<char32_t> typed = TypedCharacter(key);
  if (typed && *typed > 0x20 && *typed < 0x7F) return typed;
  return PrintedOn(code);
}

bool IsAny(std::string_view code, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (code == name) return true;
  }
  return false;
}

// The browser's own keys, which a page that keeps them would trap its
// reader in: focus, reload, zoom, history, tabs, the address bar, the
// developer tools and full screen.
bool BrowsersOwn(std::string_view code, std::string_view key, PageModifiers m) {
  if (m.meta || code == "Tab") return true;
  if (!m.alt && code == "F5") return true;  // reload, Shift and Ctrl too
  if (!m.shift && !m.ctrl && !m.alt && (code == "F11" || code == "F12")) return true;
  if (m.alt && !m.ctrl && IsAny(code, {"ArrowLeft", "ArrowRight", "Home"})) return true;
  if (!m.ctrl || m.alt) return false;
  if (IsAny(code,
            {"PageUp", "PageDown", "Equal", "Minus", "Digit0", "NumpadAdd", "NumpadSubtract", "Numpad0"}))
    return true;
  const std::optional<char32_t> letter = ChordCharacter(code, key);
  if (!letter) return false;
  const char32_t lower = *letter | 0x20;
  if (lower == U'r' || lower == U'l' || lower == U't' || lower == U'w' || lower == U'n') return true;
  return m.shift && (lower == U'i' || lower == U'j');
}

}  // namespace

PageKey MapPageKey(std::string_view code, std::string_view key, PageModifiers m) {
  // A third level types its character, whatever the layout reports beside it.
  if (m.alt_graph) m.ctrl = m.alt = false;
  if ((code == "Enter" || code == "NumpadEnter") && m.alt && !m.ctrl) return PageKey{Kind::kToggleFullScreen};
  if (m.ctrl && !m.alt && !m.meta) {
    const std::optional<char32_t> letter = ChordCharacter(code, key);
    if (code == "Pause" || key == "Cancel") return PageKey{Kind::kBreak};
    if (letter && (*letter | 0x20) == U'c') return PageKey{Kind::kCopyScreen};
  }
  if (BrowsersOwn(code, key, m)) return PageKey{};

  const pc::PcModifiers pc{m.shift, m.ctrl, m.alt};
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    int number = 0;
    for (char digit : code.substr(1))
      number = digit >= '0' && digit <= '9' ? number * 10 + (digit - '0') : 99;
    if (number >= 1 && number <= 12) return Key(pc::FunctionKeyCode(number, pc));
  }
  for (const NamedCode& k : kNamedCodes) {
    if (k.code == code) return Key(pc::NamedKeyCode(k.key, pc, m.num_lock));
  }
  if (pc.ctrl || pc.alt) {
    const std::optional<char32_t> letter = ChordCharacter(code, key);
    return letter ? Key(pc::CharacterKeyCode(*letter, pc)) : PageKey{};
  }
  // A character key alone types its character, Shift and the layout applied.
  const std::optional<char32_t> typed = TypedCharacter(key);
  return typed ? Key(pc::CharacterKeyCode(*typed, pc::PcModifiers{})) : PageKey{};
}

}  // namespace platform::web
