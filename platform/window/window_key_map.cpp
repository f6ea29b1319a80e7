#include "platform/window/window_key_map.h"

#include <array>

#include "platform/pc/key_rules.h"
#include "platform/pc/utf8.h"

namespace platform {
namespace {

using Kind = WindowKey::Kind;

WindowKey Key(std::optional<PcKey> key) { return key ? WindowKey{Kind::kKey, *key} : WindowKey{}; }

// SDL's names of the keys that the PC names.
struct NamedScancode {
  SDL_Scancode scancode;
  PcNamedKey key;
};
constexpr NamedScancode kNamedScancodes[] = {
    {SDL_SCANCODE_UP, PcNamedKey::kUp},
    {SDL_SCANCODE_DOWN, PcNamedKey::kDown},
    {SDL_SCANCODE_LEFT, PcNamedKey::kLeft},
    {SDL_SCANCODE_RIGHT, PcNamedKey::kRight},
    {SDL_SCANCODE_HOME, PcNamedKey::kHome},
    {SDL_SCANCODE_END, PcNamedKey::kEnd},
    {SDL_SCANCODE_PAGEUP, PcNamedKey::kPageUp},
    {SDL_SCANCODE_PAGEDOWN, PcNamedKey::kPageDown},
    {SDL_SCANCODE_INSERT, PcNamedKey::kInsert},
    {SDL_SCANCODE_DELETE, PcNamedKey::kDelete},
    {SDL_SCANCODE_KP_0, PcNamedKey::kPad0},
    {SDL_SCANCODE_KP_1, PcNamedKey::kPad1},
    {SDL_SCANCODE_KP_2, PcNamedKey::kPad2},
    {SDL_SCANCODE_KP_3, PcNamedKey::kPad3},
    {SDL_SCANCODE_KP_4, PcNamedKey::kPad4},
    {SDL_SCANCODE_KP_5, PcNamedKey::kPad5},
    {SDL_SCANCODE_KP_6, PcNamedKey::kPad6},
    {SDL_SCANCODE_KP_7, PcNamedKey::kPad7},
    {SDL_SCANCODE_KP_8, PcNamedKey::kPad8},
    {SDL_SCANCODE_KP_9, PcNamedKey::kPad9},
    {SDL_SCANCODE_KP_PERIOD, PcNamedKey::kPadPoint},
    {SDL_SCANCODE_KP_COMMA, PcNamedKey::kPadComma},
    {SDL_SCANCODE_KP_ENTER, PcNamedKey::kPadEnter},
    {SDL_SCANCODE_KP_PLUS, PcNamedKey::kPadPlus},
    {SDL_SCANCODE_KP_MINUS, PcNamedKey::kPadMinus},
    {SDL_SCANCODE_KP_MULTIPLY, PcNamedKey::kPadMultiply},
    {SDL_SCANCODE_KP_DIVIDE, PcNamedKey::kPadDivide},
    {SDL_SCANCODE_KP_EQUALS, PcNamedKey::kPadEquals},
    {SDL_SCANCODE_RETURN, PcNamedKey::kEnter},
    {SDL_SCANCODE_ESCAPE, PcNamedKey::kEscape},
    {SDL_SCANCODE_BACKSPACE, PcNamedKey::kBackspace},
    {SDL_SCANCODE_TAB, PcNamedKey::kTab},
    {SDL_SCANCODE_SPACE, PcNamedKey::kSpace},
};

}  // namespace

WindowKey MapWindowKey(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers) {
  const PcModifiers pc{(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0,
                       (modifiers & KMOD_LALT) != 0};
  const bool any_alt = (modifiers & KMOD_ALT) != 0;
  if ((scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER) && any_alt && !pc.ctrl) {
    return WindowKey{Kind::kToggleFullScreen};
  }
  if (pc.ctrl && !pc.alt && (scancode == SDL_SCANCODE_PAUSE || keycode == SDLK_c))
    return WindowKey{Kind::kBreak};

  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return Key(FunctionKeyCode(static_cast<int>(scancode - SDL_SCANCODE_F1) + 1, pc));
  }
  for (const NamedScancode& k : kNamedScancodes) {
    if (k.scancode == scancode) return Key(NamedKeyCode(k.key, pc, (modifiers & KMOD_NUM) != 0));
  }
  // A character key: with Ctrl or Alt the key's own letter or digit gives
  // the code; alone it types its character, which comes as text.
  if (keycode >= 0x20 && keycode < 0x7F) {
    if (pc.ctrl || pc.alt) return Key(CharacterKeyCode(static_cast<char32_t>(keycode), pc));
    return WindowKey{Kind::kText};
  }
  return WindowKey{};
}

std::vector<PcKey> MapWindowText(std::string_view text) {
  std::vector<PcKey> keys;
  utf8::ForEachCodePoint(text, [&](char32_t c) {
    if (const auto key = CharacterKeyCode(c, PcModifiers{})) keys.push_back(*key);
  });
  return keys;
}

}  // namespace platform
