#include "platform/terminal/key_map.h"

#include <array>
#include <cstdint>

#include "platform/pc/keyboard.h"

namespace platform {
namespace {

constexpr int kShift = TERMKEY_KEYMOD_SHIFT;
constexpr int kAlt = TERMKEY_KEYMOD_ALT;
constexpr int kCtrl = TERMKEY_KEYMOD_CTRL;

PcModifiers Modifiers(int termkey_modifiers) {
  return PcModifiers{(termkey_modifiers & kShift) != 0, (termkey_modifiers & kCtrl) != 0,
                     (termkey_modifiers & kAlt) != 0};
}

// The keys that libtermkey names, by the PC's names. The keypad comes by
// name only with Num Lock off: with it on, the terminal sends the digits.
struct SymKey {
  TermKeySym sym = TERMKEY_SYM_NONE;
  PcNamedKey key = PcNamedKey::kUp;
};

constexpr SymKey kSymKeys[] = {
    {TERMKEY_SYM_UP, PcNamedKey::kUp},
    {TERMKEY_SYM_DOWN, PcNamedKey::kDown},
    {TERMKEY_SYM_LEFT, PcNamedKey::kLeft},
    {TERMKEY_SYM_RIGHT, PcNamedKey::kRight},
    {TERMKEY_SYM_HOME, PcNamedKey::kHome},
    {TERMKEY_SYM_FIND, PcNamedKey::kHome},  // CSI 1~ under xterm's terminfo
    {TERMKEY_SYM_END, PcNamedKey::kEnd},
    {TERMKEY_SYM_SELECT, PcNamedKey::kEnd},  // CSI 4~ under xterm's terminfo
    {TERMKEY_SYM_PAGEUP, PcNamedKey::kPageUp},
    {TERMKEY_SYM_PAGEDOWN, PcNamedKey::kPageDown},
    {TERMKEY_SYM_INSERT, PcNamedKey::kInsert},
    {TERMKEY_SYM_DELETE, PcNamedKey::kDelete},
    {TERMKEY_SYM_KP0, PcNamedKey::kPad0},
    {TERMKEY_SYM_KP1, PcNamedKey::kPad1},
    {TERMKEY_SYM_KP2, PcNamedKey::kPad2},
    {TERMKEY_SYM_KP3, PcNamedKey::kPad3},
    {TERMKEY_SYM_KP4, PcNamedKey::kPad4},
    {TERMKEY_SYM_KP5, PcNamedKey::kPad5},
    {TERMKEY_SYM_BEGIN, PcNamedKey::kPad5},  // keypad 5 as some terminfo entries name it
    {TERMKEY_SYM_KP6, PcNamedKey::kPad6},
    {TERMKEY_SYM_KP7, PcNamedKey::kPad7},
    {TERMKEY_SYM_KP8, PcNamedKey::kPad8},
    {TERMKEY_SYM_KP9, PcNamedKey::kPad9},
    {TERMKEY_SYM_KPPERIOD, PcNamedKey::kPadPoint},
    {TERMKEY_SYM_KPCOMMA, PcNamedKey::kPadComma},
    {TERMKEY_SYM_KPENTER, PcNamedKey::kPadEnter},
    {TERMKEY_SYM_KPPLUS, PcNamedKey::kPadPlus},
    {TERMKEY_SYM_KPMINUS, PcNamedKey::kPadMinus},
    {TERMKEY_SYM_KPMULT, PcNamedKey::kPadMultiply},
    {TERMKEY_SYM_KPDIV, PcNamedKey::kPadDivide},
    {TERMKEY_SYM_KPEQUALS, PcNamedKey::kPadEquals},
    {TERMKEY_SYM_ENTER, PcNamedKey::kEnter},
    {TERMKEY_SYM_ESCAPE, PcNamedKey::kEscape},
    {TERMKEY_SYM_BACKSPACE, PcNamedKey::kBackspace},
    {TERMKEY_SYM_DEL, PcNamedKey::kBackspace},  // the Backspace key where it sends DEL
};

// xterm's terminfo names F1 to F12 with modifiers as F13 to F60, in groups
// of twelve: Shift, Ctrl, Ctrl+Shift, Alt; libtermkey reports those numbers
// without the modifier.
constexpr std::array<int, 5> kFunctionGroupModifiers = {0, kShift, kCtrl, kCtrl | kShift, kAlt};

std::optional<PcKey> MapSym(TermKeySym sym, int modifiers) {
  if (sym == TERMKEY_SYM_TAB) return NamedKeyCode(PcNamedKey::kTab, Modifiers(modifiers));
  if (sym == TERMKEY_SYM_SPACE) return NamedKeyCode(PcNamedKey::kSpace, Modifiers(modifiers));
  for (const SymKey& k : kSymKeys) {
    if (k.sym == sym) return NamedKeyCode(k.key, Modifiers(modifiers));
  }
  return std::nullopt;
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
