#include "platform/pc/key_rules.h"

#include <array>

#include "platform/pc/cp437.h"

namespace platform::pc {
namespace {

namespace key = pc_key;
namespace scan = pc_scan;

constexpr PcKey Extended(std::uint8_t scan_code) { return PcKey{key::kExtended, scan_code}; }
constexpr std::uint8_t Nth(std::uint8_t first, std::size_t n) { return static_cast<std::uint8_t>(first + n); }

// What a named key is on the PC.
enum class Rule : std::uint8_t {
  kGrey,        // a scan code; Ctrl gives its own where the PC has one; Alt nothing
  kPad,         // the character with Num Lock on, else the grey key (if any)
  kCharacter,   // a character of its own; nothing with Ctrl or Alt
  kEnter,       // 13; Ctrl gives a line feed; nothing with Alt
  kBackspace,   // 8; Ctrl gives 127; nothing with Alt
  kTab,         // 9; Shift gives the back tab's scan code; nothing with Ctrl or Alt
  kTypedSpace,  // a space, as a typed character
};

struct NamedKeyRule {
  Rule rule = Rule::kCharacter;
  std::uint8_t character = 0;  // kPad, kCharacter
  std::uint8_t scan = 0;       // kGrey, kPad: 0 where there is no grey key
  std::uint8_t ctrl_scan = 0;  // kGrey, kPad: 0 where Ctrl gives nothing
};

constexpr NamedKeyRule Grey(std::uint8_t scan_code, std::uint8_t ctrl_scan = 0) {
  return {Rule::kGrey, 0, scan_code, ctrl_scan};
}
constexpr NamedKeyRule Pad(char digit, std::uint8_t scan_code, std::uint8_t ctrl_scan = 0) {
  return {Rule::kPad, static_cast<std::uint8_t>(digit), scan_code, ctrl_scan};
}
constexpr NamedKeyRule Character(char c) { return {Rule::kCharacter, static_cast<std::uint8_t>(c)}; }

// In the order of PcNamedKey.
constexpr std::array<NamedKeyRule, static_cast<std::size_t>(PcNamedKey::kSpace) + 1> kNamedKeys = {{
    Grey(scan::kUp),
    Grey(scan::kDown),
    Grey(scan::kLeft, scan::kCtrlLeft),
    Grey(scan::kRight, scan::kCtrlRight),
    Grey(scan::kHome, scan::kCtrlHome),
    Grey(scan::kEnd, scan::kCtrlEnd),
    Grey(scan::kPageUp, scan::kCtrlPageUp),
    Grey(scan::kPageDown, scan::kCtrlPageDown),
    Grey(scan::kInsert),
    Grey(scan::kDelete),
    Pad('0', scan::kInsert),
    Pad('1', scan::kEnd, scan::kCtrlEnd),
    Pad('2', scan::kDown),
    Pad('3', scan::kPageDown, scan::kCtrlPageDown),
    Pad('4', scan::kLeft, scan::kCtrlLeft),
    Pad('5', 0),
    Pad('6', scan::kRight, scan::kCtrlRight),
    Pad('7', scan::kHome, scan::kCtrlHome),
    Pad('8', scan::kUp),
    Pad('9', scan::kPageUp, scan::kCtrlPageUp),
    Pad('.', scan::kDelete),
    Pad(',', scan::kDelete),
    {Rule::kEnter},
    Character('+'),
    Character('-'),
    Character('*'),
    Character('/'),
    Character('='),
    {Rule::kEnter},
    Character(static_cast<char>(key::kEscape)),
    {Rule::kBackspace},
    {Rule::kTab},
    {Rule::kTypedSpace},
}};
// Every key has its rule: a row left out would leave the last one empty.
static_assert(kNamedKeys.back().rule == Rule::kTypedSpace);

std::optional<PcKey> GreyCode(const NamedKeyRule& k, PcModifiers modifiers) {
  if (modifiers.alt || k.scan == 0) return std::nullopt;
  if (modifiers.ctrl) return k.ctrl_scan != 0 ? std::optional(Extended(k.ctrl_scan)) : std::nullopt;
  return Extended(k.scan);
}

std::optional<PcKey> Plain(std::uint8_t character, PcModifiers modifiers) {
  if (modifiers.ctrl || modifiers.alt) return std::nullopt;
  return PcKey{character, 0};
}

// Function keys 1 to 12: scan codes plain, with Shift, Ctrl and Alt.
struct FunctionCodes {
  std::uint8_t scan = 0, shift_scan = 0, ctrl_scan = 0, alt_scan = 0;
};

// F1 to F10 stand in a row of codes in each group; F11 and F12 came later
// and stand apart.
constexpr std::array<FunctionCodes, 12> kFunctionCodes = [] {
  std::array<FunctionCodes, 12> keys{};
  for (std::size_t n = 0; n < 10; ++n) {
    keys[n] = {Nth(scan::kF1, n), Nth(scan::kShiftF1, n), Nth(scan::kCtrlF1, n), Nth(scan::kAltF1, n)};
  }
  keys[10] = {scan::kF11, scan::kShiftF11, scan::kCtrlF11, scan::kAltF11};
  keys[11] = {scan::kF12, scan::kShiftF12, scan::kCtrlF12, scan::kAltF12};
  return keys;
}();
static_assert(kFunctionCodes[9].scan == scan::kF10 && kFunctionCodes[9].alt_scan == scan::kAltF10);

}  // namespace

std::optional<PcKey> NamedKeyCode(PcNamedKey named, PcModifiers modifiers, bool num_lock) {
  const NamedKeyRule& k = kNamedKeys[static_cast<std::size_t>(named)];
  switch (k.rule) {
    case Rule::kGrey:
      return GreyCode(k, modifiers);
    case Rule::kPad:
      if (num_lock != modifiers.shift) return Plain(k.character, modifiers);
      return GreyCode(k, modifiers);
    case Rule::kCharacter:
      return Plain(k.character, modifiers);
    case Rule::kEnter:
      if (modifiers.alt) return std::nullopt;
      return PcKey{modifiers.ctrl ? key::kCtrlEnter : key::kEnter, 0};
    case Rule::kBackspace:
      if (modifiers.alt) return std::nullopt;
      return PcKey{modifiers.ctrl ? key::kCtrlBackspace : key::kBackspace, 0};
    case Rule::kTab:
      if (modifiers.ctrl || modifiers.alt) return std::nullopt;
      return modifiers.shift ? Extended(scan::kShiftTab) : PcKey{key::kTab, 0};
    case Rule::kTypedSpace:
      return CharacterKeyCode(U' ', modifiers);
  }
  return std::nullopt;
}

std::optional<PcKey> FunctionKeyCode(int number, PcModifiers modifiers) {
  if (number < 1 || number > 12) return std::nullopt;
  const FunctionCodes& k = kFunctionCodes[static_cast<std::size_t>(number - 1)];
  if (modifiers.alt) return Extended(k.alt_scan);
  if (modifiers.ctrl) return Extended(k.ctrl_scan);
  if (modifiers.shift) return Extended(k.shift_scan);
  return Extended(k.scan);
}

std::optional<PcKey> CharacterKeyCode(char32_t code_point, PcModifiers modifiers) {
  const bool letter = (code_point >= 'a' && code_point <= 'z') || (code_point >= 'A' && code_point <= 'Z');
  const int lower = letter ? static_cast<int>(code_point | 0x20) : 0;
  if (modifiers.ctrl && modifiers.alt) return std::nullopt;
  if (modifiers.ctrl) {
    if (letter) return PcKey{static_cast<std::uint8_t>(lower - 'a' + 1), 0};
    if (code_point >= '[' && code_point <= '_') return PcKey{static_cast<std::uint8_t>(code_point & 0x1F), 0};
    return std::nullopt;
  }
  if (modifiers.alt) {
    if (letter) return Extended(scan::kLetterKeys[static_cast<std::size_t>(lower - 'a')]);
    // The top row: 1 to 9, then 0.
    if (code_point >= '1' && code_point <= '9') return Extended(Nth(scan::kAlt1, code_point - '1'));
    if (code_point == '0') return Extended(Nth(scan::kAlt1, 9));
    if (code_point == '-') return Extended(scan::kAltMinus);
    if (code_point == '=') return Extended(scan::kAltEquals);
    return std::nullopt;
  }
  if (code_point >= 0x20 && code_point < 0x7F) return PcKey{static_cast<std::uint8_t>(code_point), 0};
  if (code_point < 0x80 || code_point > 0x10FFFF) return std::nullopt;
  const std::optional<std::uint8_t> byte = Cp437FromCodePoint(code_point);
  if (!byte || *byte == 0) return std::nullopt;
  return PcKey{*byte, 0};
}

}  // namespace platform::pc
