#include "platform/key_map.h"

#include <array>
#include <cstdint>

#include "platform/cp437.h"
#include "platform/pc_keys.h"

namespace platform {
namespace {

namespace key = pc_key;
namespace scan = pc_scan;

constexpr int kShift = TERMKEY_KEYMOD_SHIFT;
constexpr int kAlt = TERMKEY_KEYMOD_ALT;
constexpr int kCtrl = TERMKEY_KEYMOD_CTRL;

// A key that libtermkey names: a plain key's character, or an extended key's
// scan code, alone and with Ctrl (0: the PC gives nothing). Shift leaves the
// grey keys as they are; Alt with them gives nothing.
struct SymKey {
  TermKeySym sym = TERMKEY_SYM_NONE;
  std::uint8_t character = 0;  // a plain key's character; 0 for an extended key
  std::uint8_t scan = 0;       // the extended key's scan code
  std::uint8_t ctrl_scan = 0;
};

constexpr std::array<SymKey, 34> kSymKeys = {{
    {TERMKEY_SYM_UP, 0, scan::kUp, 0},
    {TERMKEY_SYM_DOWN, 0, scan::kDown, 0},
    {TERMKEY_SYM_LEFT, 0, scan::kLeft, scan::kCtrlLeft},
    {TERMKEY_SYM_RIGHT, 0, scan::kRight, scan::kCtrlRight},
    {TERMKEY_SYM_HOME, 0, scan::kHome, scan::kCtrlHome},
    {TERMKEY_SYM_FIND, 0, scan::kHome, scan::kCtrlHome},  // CSI 1~ under xterm's terminfo
    {TERMKEY_SYM_END, 0, scan::kEnd, scan::kCtrlEnd},
    {TERMKEY_SYM_SELECT, 0, scan::kEnd, scan::kCtrlEnd},  // CSI 4~ under xterm's terminfo
    {TERMKEY_SYM_PAGEUP, 0, scan::kPageUp, scan::kCtrlPageUp},
    {TERMKEY_SYM_PAGEDOWN, 0, scan::kPageDown, scan::kCtrlPageDown},
    {TERMKEY_SYM_INSERT, 0, scan::kInsert, 0},
    {TERMKEY_SYM_DELETE, 0, scan::kDelete, 0},
    // The keypad with Num Lock off: the grey keys' codes; 5 gives nothing.
    {TERMKEY_SYM_KP8, 0, scan::kUp, 0},
    {TERMKEY_SYM_KP2, 0, scan::kDown, 0},
    {TERMKEY_SYM_KP4, 0, scan::kLeft, scan::kCtrlLeft},
    {TERMKEY_SYM_KP6, 0, scan::kRight, scan::kCtrlRight},
    {TERMKEY_SYM_KP7, 0, scan::kHome, scan::kCtrlHome},
    {TERMKEY_SYM_KP1, 0, scan::kEnd, scan::kCtrlEnd},
    {TERMKEY_SYM_KP9, 0, scan::kPageUp, scan::kCtrlPageUp},
    {TERMKEY_SYM_KP3, 0, scan::kPageDown, scan::kCtrlPageDown},
    {TERMKEY_SYM_KP0, 0, scan::kInsert, 0},
    {TERMKEY_SYM_KPPERIOD, 0, scan::kDelete, 0},
    {TERMKEY_SYM_KPCOMMA, 0, scan::kDelete, 0},
    {TERMKEY_SYM_KPENTER, key::kEnter, 0, 0},
    {TERMKEY_SYM_KPPLUS, '+', 0, 0},
    {TERMKEY_SYM_KPMINUS, '-', 0, 0},
    {TERMKEY_SYM_KPMULT, '*', 0, 0},
    {TERMKEY_SYM_KPDIV, '/', 0, 0},
    {TERMKEY_SYM_KPEQUALS, '=', 0, 0},
    // Plain keys that libtermkey names.
    {TERMKEY_SYM_ENTER, key::kEnter, 0, 0},
    {TERMKEY_SYM_ESCAPE, key::kEscape, 0, 0},
    {TERMKEY_SYM_BACKSPACE, key::kBackspace, 0, 0},
    {TERMKEY_SYM_DEL, key::kBackspace, 0, 0},  // the Backspace key where it sends DEL
    {TERMKEY_SYM_SPACE, ' ', 0, 0},
}};

// Function keys 1 to 12: scan codes plain, with Shift, Ctrl and Alt.
struct FunctionKey {
  std::uint8_t scan = 0, shift_scan = 0, ctrl_scan = 0, alt_scan = 0;
};

constexpr std::uint8_t Nth(std::uint8_t first, std::size_t n) { return static_cast<std::uint8_t>(first + n); }

// F1 to F10 stand in a row of codes in each group; F11 and F12 came later
// and stand apart.
constexpr std::array<FunctionKey, 12> kFunctionKeys = [] {
  std::array<FunctionKey, 12> keys{};
  for (std::size_t n = 0; n < 10; ++n) {
    keys[n] = {Nth(scan::kF1, n), Nth(scan::kShiftF1, n), Nth(scan::kCtrlF1, n), Nth(scan::kAltF1, n)};
  }
  keys[10] = {scan::kF11, scan::kShiftF11, scan::kCtrlF11, scan::kAltF11};
  keys[11] = {scan::kF12, scan::kShiftF12, scan::kCtrlF12, scan::kAltF12};
  return keys;
}();
static_assert(kFunctionKeys[9].scan == scan::kF10 && kFunctionKeys[9].alt_scan == scan::kAltF10);

// xterm's terminfo names F1 to F12 with modifiers as F13 to F60, in groups
// of twelve: Shift, Ctrl, Ctrl+Shift, Alt; libtermkey reports those numbers
// without the modifier.
constexpr std::array<int, 5> kFunctionGroupModifiers = {0, kShift, kCtrl, kCtrl | kShift, kAlt};

constexpr PcKey Extended(std::uint8_t scan_code) { return PcKey{key::kExtended, scan_code}; }

std::optional<PcKey> MapSym(TermKeySym sym, int modifiers) {
  for (const SymKey& k : kSymKeys) {
    if (k.sym != sym) continue;
    if (k.character != 0) {
      if (modifiers & (kAlt | kCtrl)) {
        if (sym == TERMKEY_SYM_ENTER && modifiers == kCtrl) return PcKey{key::kCtrlEnter, 0};
        if (sym == TERMKEY_SYM_BACKSPACE && modifiers == kCtrl) return PcKey{key::kCtrlBackspace, 0};
        return std::nullopt;
      }
      return PcKey{k.character, 0};
    }
    if (modifiers & kAlt) return std::nullopt;
    if (modifiers & kCtrl) return k.ctrl_scan != 0 ? std::optional(Extended(k.ctrl_scan)) : std::nullopt;
    return Extended(k.scan);
  }
  if (sym == TERMKEY_SYM_TAB) {
    if (modifiers == 0) return PcKey{key::kTab, 0};
    if (modifiers == kShift) return Extended(scan::kShiftTab);
  }
  return std::nullopt;  // Begin (keypad 5) among them
}

std::optional<PcKey> MapFunction(int number, int modifiers) {
  if (number < 1 || number > 60) return std::nullopt;
  modifiers |= kFunctionGroupModifiers[static_cast<std::size_t>((number - 1) / 12)];
  const FunctionKey& k = kFunctionKeys[static_cast<std::size_t>((number - 1) % 12)];
  if (modifiers & kAlt) return Extended(k.alt_scan);
  if (modifiers & kCtrl) return Extended(k.ctrl_scan);
  if (modifiers & kShift) return Extended(k.shift_scan);
  return Extended(k.scan);
}

std::optional<PcKey> MapCharacter(long code_point, int modifiers) {
  const bool letter = (code_point >= 'a' && code_point <= 'z') || (code_point >= 'A' && code_point <= 'Z');
  const int lower = letter ? static_cast<int>(code_point | 0x20) : 0;
  if ((modifiers & kCtrl) && (modifiers & kAlt)) return std::nullopt;
  if (modifiers & kCtrl) {
    // Ctrl with a letter or one of [ \ ] ^ _ gives the control character.
    if (letter) return PcKey{static_cast<std::uint8_t>(lower - 'a' + 1), 0};
    if (code_point >= '[' && code_point <= '_') return PcKey{static_cast<std::uint8_t>(code_point & 0x1F), 0};
    return std::nullopt;
  }
  if (modifiers & kAlt) {
    if (letter) return Extended(scan::kLetterKeys[static_cast<std::size_t>(lower - 'a')]);
    // The top row: 1 to 9, then 0.
    if (code_point >= '1' && code_point <= '9')
      return Extended(Nth(scan::kAlt1, static_cast<std::size_t>(code_point - '1')));
    if (code_point == '0') return Extended(Nth(scan::kAlt1, 9));
    if (code_point == '-') return Extended(scan::kAltMinus);
    if (code_point == '=') return Extended(scan::kAltEquals);
    return std::nullopt;
  }
  if (code_point >= 0x20 && code_point < 0x7F) return PcKey{static_cast<std::uint8_t>(code_point), 0};
  if (code_point < 0x80 || code_point > 0x10FFFF) return std::nullopt;
  const std::optional<std::uint8_t> byte = Cp437FromCodePoint(static_cast<char32_t>(code_point));
  if (!byte || *byte == 0) return std::nullopt;
  return PcKey{*byte, 0};
}

}  // namespace

std::optional<PcKey> MapKey(const TermKeyKey& key) {
  switch (key.type) {
    case TERMKEY_TYPE_UNICODE:
      return MapCharacter(key.code.codepoint, key.modifiers);
    case TERMKEY_TYPE_KEYSYM:
      return MapSym(key.code.sym, key.modifiers);
    case TERMKEY_TYPE_FUNCTION:
      return MapFunction(key.code.number, key.modifiers);
    default:
      return std::nullopt;  // mouse, reports and unknown sequences
  }
}

}  // namespace platform
