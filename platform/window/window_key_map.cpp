/*
 * Turns SDL key presses and typed text into PC key codes. A press is tried in a fixed order, and
 * the first match decides: full-screen and break chords, function keys, the table of named keys,
 * then printable ASCII key codes. A key of that last group pressed without Ctrl or left Alt gives
 * only the mark kText; its code comes from MapWindowText once SDL delivers the text. Nothing is
 * kept between calls.
 */
#include "platform/window/window_key_map.h"

#include <array>

#include "platform/pc/key_rules.h"
#include "platform/pc/utf8.h"

namespace platform::window {
namespace {

using Kind = WindowKey::Kind;

// A combination for which the PC rules give no code becomes kNone.
WindowKey Key(std::optional<pc::PcKey> key) { return key ? WindowKey{Kind::kKey, *key} : WindowKey{}; }

// SDL's names of the keys that the PC names.
struct NamedScancode {
  SDL_Scancode scancode;
  pc::PcNamedKey key;
};
constexpr NamedScancode kNamedScancodes[] = {
    {SDL_SCANCODE_UP, pc::PcNamedKey::kUp},
    {SDL_SCANCODE_DOWN, pc::PcNamedKey::kDown},
    {SDL_SCANCODE_LEFT, pc::PcNamedKey::kLeft},
    {SDL_SCANCODE_RIGHT, pc::PcNamedKey::kRight},
    {SDL_SCANCODE_HOME, pc::PcNamedKey::kHome},
    {SDL_SCANCODE_END, pc::PcNamedKey::kEnd},
    {SDL_SCANCODE_PAGEUP, pc::PcNamedKey::kPageUp},
    {SDL_SCANCODE_PAGEDOWN, pc::PcNamedKey::kPageDown},
    {SDL_SCANCODE_INSERT, pc::PcNamedKey::kInsert},
    {SDL_SCANCODE_DELETE, pc::PcNamedKey::kDelete},
    {SDL_SCANCODE_KP_0, pc::PcNamedKey::kPad0},
    {SDL_SCANCODE_KP_1, pc::PcNamedKey::kPad1},
    {SDL_SCANCODE_KP_2, pc::PcNamedKey::kPad2},
    {SDL_SCANCODE_KP_3, pc::PcNamedKey::kPad3},
    {SDL_SCANCODE_KP_4, pc::PcNamedKey::kPad4},
    {SDL_SCANCODE_KP_5, pc::PcNamedKey::kPad5},
    {SDL_SCANCODE_KP_6, pc::PcNamedKey::kPad6},
    {SDL_SCANCODE_KP_7, pc::PcNamedKey::kPad7},
    {SDL_SCANCODE_KP_8, pc::PcNamedKey::kPad8},
    {SDL_SCANCODE_KP_9, pc::PcNamedKey::kPad9},
    {SDL_SCANCODE_KP_PERIOD, pc::PcNamedKey::kPadPoint},
    {SDL_SCANCODE_KP_COMMA, pc::PcNamedKey::kPadComma},
    {SDL_SCANCODE_KP_ENTER, pc::PcNamedKey::kPadEnter},
    {SDL_SCANCODE_KP_PLUS, pc::PcNamedKey::kPadPlus},
    {SDL_SCANCODE_KP_MINUS, pc::PcNamedKey::kPadMinus},
    {SDL_SCANCODE_KP_MULTIPLY, pc::PcNamedKey::kPadMultiply},
    {SDL_SCANCODE_KP_DIVIDE, pc::PcNamedKey::kPadDivide},
    {SDL_SCANCODE_KP_EQUALS, pc::PcNamedKey::kPadEquals},
    {SDL_SCANCODE_RETURN, pc::PcNamedKey::kEnter},
    {SDL_SCANCODE_ESCAPE, pc::PcNamedKey::kEscape},
    {SDL_SCANCODE_BACKSPACE, pc::PcNamedKey::kBackspace},
    {SDL_SCANCODE_TAB, pc::PcNamedKey::kTab},
    {SDL_SCANCODE_SPACE, pc::PcNamedKey::kSpace},
};

}  // namespace

WindowKey MapWindowKey(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers) {
  // Only left Alt is passed on as Alt, so right Alt with a letter key ends as kText and the
  // layout's character is typed.
  const pc::PcModifiers pc{(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0,
                           (modifiers & KMOD_LALT) != 0};
  const bool any_alt = (modifiers & KMOD_ALT) != 0;
  // Must come before the table, which holds both Enter keys and would claim them. With Ctrl held
  // too, the press goes on to the table.
  if ((scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER) && any_alt && !pc.ctrl) {
    return WindowKey{Kind::kToggleFullScreen};
  }
  if (pc.ctrl && !pc.alt && (scancode == SDL_SCANCODE_PAUSE || keycode == SDLK_c))
    return WindowKey{Kind::kBreak};

  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    // SDL numbers F1 to F12 in a row, so F1 gives 0 + 1 = 1 and F12 gives 11 + 1 = 12.
    return Key(pc::FunctionKeyCode(static_cast<int>(scancode - SDL_SCANCODE_F1) + 1, pc));
  }
  for (const NamedScancode& k : kNamedScancodes) {
    // A hit ends the mapping even without a code: Space, key code 0x20, does not reach the
    // character test below.
    if (k.scancode == scancode) return Key(pc::NamedKeyCode(k.key, pc, (modifiers & KMOD_NUM) != 0));
  }
  // A character key: with Ctrl or Alt the key's own letter or digit gives
  // the code; alone it types its character, which comes as text.
  if (keycode >= 0x20 && keycode < 0x7F) {
    if (pc.ctrl || pc.alt) return Key(pc::CharacterKeyCode(static_cast<char32_t>(keycode), pc));
    return WindowKey{Kind::kText};
  }
  return WindowKey{};
}

std::vector<pc::PcKey> MapWindowText(std::string_view text) {
  std::vector<pc::PcKey> keys;
  pc::utf8::ForEachCodePoint(text, [&](char32_t c) {
    // No modifiers are given, as the text already reflects Shift and the layout. Characters
    // without a PC code are dropped.
    if (const auto key = pc::CharacterKeyCode(c, pc::PcModifiers{})) keys.push_back(*key);
  });
  return keys;
}

}  // namespace platform::window
