#include "platform/key_map.h"

#include <array>
#include <cstdint>

#include "platform/cp437.h"

namespace platform {
namespace {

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
    {TERMKEY_SYM_UP, 0, 72, 0},
    {TERMKEY_SYM_DOWN, 0, 80, 0},
    {TERMKEY_SYM_LEFT, 0, 75, 115},
    {TERMKEY_SYM_RIGHT, 0, 77, 116},
    {TERMKEY_SYM_HOME, 0, 71, 119},
    {TERMKEY_SYM_FIND, 0, 71, 119},  // CSI 1~ under xterm's terminfo
    {TERMKEY_SYM_END, 0, 79, 117},
    {TERMKEY_SYM_SELECT, 0, 79, 117},  // CSI 4~ under xterm's terminfo
    {TERMKEY_SYM_PAGEUP, 0, 73, 132},
    {TERMKEY_SYM_PAGEDOWN, 0, 81, 118},
    {TERMKEY_SYM_INSERT, 0, 82, 0},
    {TERMKEY_SYM_DELETE, 0, 83, 0},
    // The keypad with Num Lock off: the grey keys' codes; 5 gives nothing.
    {TERMKEY_SYM_KP8, 0, 72, 0},
    {TERMKEY_SYM_KP2, 0, 80, 0},
    {TERMKEY_SYM_KP4, 0, 75, 115},
    {TERMKEY_SYM_KP6, 0, 77, 116},
    {TERMKEY_SYM_KP7, 0, 71, 119},
    {TERMKEY_SYM_KP1, 0, 79, 117},
    {TERMKEY_SYM_KP9, 0, 73, 132},
    {TERMKEY_SYM_KP3, 0, 81, 118},
    {TERMKEY_SYM_KP0, 0, 82, 0},
    {TERMKEY_SYM_KPPERIOD, 0, 83, 0},
    {TERMKEY_SYM_KPCOMMA, 0, 83, 0},
    {TERMKEY_SYM_KPENTER, 13, 0, 0},
    {TERMKEY_SYM_KPPLUS, '+', 0, 0},
    {TERMKEY_SYM_KPMINUS, '-', 0, 0},
    {TERMKEY_SYM_KPMULT, '*', 0, 0},
    {TERMKEY_SYM_KPDIV, '/', 0, 0},
    {TERMKEY_SYM_KPEQUALS, '=', 0, 0},
    // Plain keys that libtermkey names.
    {TERMKEY_SYM_ENTER, 13, 0, 0},
    {TERMKEY_SYM_ESCAPE, 27, 0, 0},
    {TERMKEY_SYM_BACKSPACE, 8, 0, 0},
    {TERMKEY_SYM_DEL, 8, 0, 0},  // the Backspace key where it sends DEL
    {TERMKEY_SYM_SPACE, ' ', 0, 0},
}};

// Function keys 1 to 12: scan codes plain, with Shift, Ctrl and Alt.
struct FunctionKey {
  std::uint8_t scan = 0, shift_scan = 0, ctrl_scan = 0, alt_scan = 0;
};

constexpr std::array<FunctionKey, 12> kFunctionKeys = {{
    {59, 84, 94, 104},
    {60, 85, 95, 105},
    {61, 86, 96, 106},
    {62, 87, 97, 107},
    {63, 88, 98, 108},
    {64, 89, 99, 109},
    {65, 90, 100, 110},
    {66, 91, 101, 111},
    {67, 92, 102, 112},
    {68, 93, 103, 113},
    {133, 135, 137, 139},
    {134, 136, 138, 140},
}};

// xterm's terminfo names F1 to F12 with modifiers as F13 to F60, in groups
// of twelve: Shift, Ctrl, Ctrl+Shift, Alt; libtermkey reports those numbers
// without the modifier.
constexpr std::array<int, 5> kFunctionGroupModifiers = {0, kShift, kCtrl, kCtrl | kShift, kAlt};

// Alt+letter: the scan code of the letter's key, 'a' to 'z'.
constexpr std::array<std::uint8_t, 26> kLetterScans = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                       49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Alt+digit '1' to '9', then '0': the top row's scan codes.
constexpr std::array<std::uint8_t, 10> kDigitScans = {120, 121, 122, 123, 124, 125, 126, 127, 128, 129};

constexpr PcKey Extended(std::uint8_t scan) { return PcKey{0, scan}; }

std::optional<PcKey> MapSym(TermKeySym sym, int modifiers) {
  for (const SymKey& k : kSymKeys) {
    if (k.sym != sym) continue;
    if (k.character != 0) {
      if (modifiers & (kAlt | kCtrl)) {
        if (sym == TERMKEY_SYM_ENTER && modifiers == kCtrl) return PcKey{10, 0};  // Ctrl+Enter: line feed
        if (sym == TERMKEY_SYM_BACKSPACE && modifiers == kCtrl) return PcKey{127, 0};
        return std::nullopt;
      }
      return PcKey{k.character, 0};
    }
    if (modifiers & kAlt) return std::nullopt;
    if (modifiers & kCtrl) return k.ctrl_scan != 0 ? std::optional(Extended(k.ctrl_scan)) : std::nullopt;
    return Extended(k.scan);
  }
  if (sym == TERMKEY_SYM_TAB) {
    if (modifiers == 0) return PcKey{9, 0};
    if (modifiers == kShift) return Extended(15);  // Shift+Tab: the back tab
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
    if (letter) return Extended(kLetterScans[static_cast<std::size_t>(lower - 'a')]);
    if (code_point >= '1' && code_point <= '9')
      return Extended(kDigitScans[static_cast<std::size_t>(code_point - '1')]);
    if (code_point == '0') return Extended(kDigitScans[9]);
    if (code_point == '-') return Extended(130);
    if (code_point == '=') return Extended(131);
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
