#include "platform/terminal/key_map.h"

#include <array>
#include <cstdint>

#include "platform/pc/key_codes.h"
#include "platform/pc/keyboard.h"

namespace platform {
namespace {

namespace key = pc_key;
namespace scan = pc_scan;

constexpr int kShift = TERMKEY_KEYMOD_SHIFT;
constexpr int kAlt = TERMKEY_KEYMOD_ALT;
constexpr int kCtrl = TERMKEY_KEYMOD_CTRL;

PcModifiers Modifiers(int termkey_modifiers) {
  return PcModifiers{(termkey_modifiers & kShift) != 0, (termkey_modifiers & kCtrl) != 0,
                     (termkey_modifiers & kAlt) != 0};
}

// A key that libtermkey names: a plain key's character, or a grey key.
struct SymKey {
  TermKeySym sym = TERMKEY_SYM_NONE;
  std::uint8_t character = 0;  // a plain key's character; 0 for a grey key
  GreyKey grey = GreyKey::kUp;
};

constexpr std::array<SymKey, 34> kSymKeys = {{
    {TERMKEY_SYM_UP, 0, GreyKey::kUp},
    {TERMKEY_SYM_DOWN, 0, GreyKey::kDown},
    {TERMKEY_SYM_LEFT, 0, GreyKey::kLeft},
    {TERMKEY_SYM_RIGHT, 0, GreyKey::kRight},
    {TERMKEY_SYM_HOME, 0, GreyKey::kHome},
    {TERMKEY_SYM_FIND, 0, GreyKey::kHome},  // CSI 1~ under xterm's terminfo
    {TERMKEY_SYM_END, 0, GreyKey::kEnd},
    {TERMKEY_SYM_SELECT, 0, GreyKey::kEnd},  // CSI 4~ under xterm's terminfo
    {TERMKEY_SYM_PAGEUP, 0, GreyKey::kPageUp},
    {TERMKEY_SYM_PAGEDOWN, 0, GreyKey::kPageDown},
    {TERMKEY_SYM_INSERT, 0, GreyKey::kInsert},
    {TERMKEY_SYM_DELETE, 0, GreyKey::kDelete},
    // The keypad with Num Lock off: the grey keys' codes; 5 gives nothing.
    {TERMKEY_SYM_KP8, 0, GreyKey::kUp},
    {TERMKEY_SYM_KP2, 0, GreyKey::kDown},
    {TERMKEY_SYM_KP4, 0, GreyKey::kLeft},
    {TERMKEY_SYM_KP6, 0, GreyKey::kRight},
    {TERMKEY_SYM_KP7, 0, GreyKey::kHome},
    {TERMKEY_SYM_KP1, 0, GreyKey::kEnd},
    {TERMKEY_SYM_KP9, 0, GreyKey::kPageUp},
    {TERMKEY_SYM_KP3, 0, GreyKey::kPageDown},
    {TERMKEY_SYM_KP0, 0, GreyKey::kInsert},
    {TERMKEY_SYM_KPPERIOD, 0, GreyKey::kDelete},
    {TERMKEY_SYM_KPCOMMA, 0, GreyKey::kDelete},
    {TERMKEY_SYM_KPENTER, key::kEnter},
    {TERMKEY_SYM_KPPLUS, '+'},
    {TERMKEY_SYM_KPMINUS, '-'},
    {TERMKEY_SYM_KPMULT, '*'},
    {TERMKEY_SYM_KPDIV, '/'},
    {TERMKEY_SYM_KPEQUALS, '='},
    // Plain keys that libtermkey names.
    {TERMKEY_SYM_ENTER, key::kEnter},
    {TERMKEY_SYM_ESCAPE, key::kEscape},
    {TERMKEY_SYM_BACKSPACE, key::kBackspace},
    {TERMKEY_SYM_DEL, key::kBackspace},  // the Backspace key where it sends DEL
    {TERMKEY_SYM_SPACE, ' '},
}};

// xterm's terminfo names F1 to F12 with modifiers as F13 to F60, in groups
// of twelve: Shift, Ctrl, Ctrl+Shift, Alt; libtermkey reports those numbers
// without the modifier.
constexpr std::array<int, 5> kFunctionGroupModifiers = {0, kShift, kCtrl, kCtrl | kShift, kAlt};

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
    return GreyKeyCode(k.grey, Modifiers(modifiers));
  }
  if (sym == TERMKEY_SYM_TAB) {
    if (modifiers == 0) return PcKey{key::kTab, 0};
    if (modifiers == kShift) return PcKey{key::kExtended, scan::kShiftTab};
  }
  return std::nullopt;  // Begin (keypad 5) among them
}

std::optional<PcKey> MapFunction(int number, int modifiers) {
  if (number < 1 || number > 60) return std::nullopt;
  modifiers |= kFunctionGroupModifiers[static_cast<std::size_t>((number - 1) / 12)];
  return FunctionKeyCode((number - 1) % 12 + 1, Modifiers(modifiers));
}

std::optional<PcKey> MapCharacter(long code_point, int modifiers) {
  if (code_point < 0 || code_point > 0x10FFFF) return std::nullopt;
  return CharacterKeyCode(static_cast<char32_t>(code_point), Modifiers(modifiers));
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
