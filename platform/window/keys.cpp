/*
 * Turns SDL key presses and typed text into PC key codes. MapWindowKey tries the window's own
 * combinations first, then the tables by physical key, then the function and editing keys, and
 * last the layout's characters. A plain character key yields only kText there; its code comes from
 * MapWindowText, given the text. Neither function keeps state between calls.
 */
#include "platform/window/keys.h"

#include <array>

#include "platform/pc/keyboard.h"
#include "platform/pc/utf8.h"

namespace platform {
namespace {

using Kind = WindowKey::Kind;

// A combination without a PC code becomes a default WindowKey, the same result as for an unmapped
// key.
WindowKey Key(std::optional<PcKey> key) { return key ? WindowKey{Kind::kKey, *key} : WindowKey{}; }
WindowKey Key(std::uint8_t character) { return WindowKey{Kind::kKey, PcKey{character, 0}}; }

struct GreyScancode {
  SDL_Scancode scancode;
  GreyKey grey;
};
constexpr std::array<GreyScancode, 10> kGreyScancodes = {{
    {SDL_SCANCODE_UP, GreyKey::kUp},
    {SDL_SCANCODE_DOWN, GreyKey::kDown},
    {SDL_SCANCODE_LEFT, GreyKey::kLeft},
    {SDL_SCANCODE_RIGHT, GreyKey::kRight},
    {SDL_SCANCODE_HOME, GreyKey::kHome},
    {SDL_SCANCODE_END, GreyKey::kEnd},
    {SDL_SCANCODE_PAGEUP, GreyKey::kPageUp},
    {SDL_SCANCODE_PAGEDOWN, GreyKey::kPageDown},
    {SDL_SCANCODE_INSERT, GreyKey::kInsert},
    {SDL_SCANCODE_DELETE, GreyKey::kDelete},
}};

// The keypad's digit keys and its point: the character with Num Lock on,
// the grey key with it off (5 then gives nothing).
struct KeypadScancode {
  SDL_Scancode scancode;
  char character;
  // False only for 5, whose grey entry is a filler that is never read.
  bool has_grey;
  GreyKey grey;
};
constexpr std::array<KeypadScancode, 11> kKeypadScancodes = {{
    {SDL_SCANCODE_KP_8, '8', true, GreyKey::kUp},
    {SDL_SCANCODE_KP_2, '2', true, GreyKey::kDown},
    {SDL_SCANCODE_KP_4, '4', true, GreyKey::kLeft},
    {SDL_SCANCODE_KP_6, '6', true, GreyKey::kRight},
    {SDL_SCANCODE_KP_7, '7', true, GreyKey::kHome},
    {SDL_SCANCODE_KP_1, '1', true, GreyKey::kEnd},
    {SDL_SCANCODE_KP_9, '9', true, GreyKey::kPageUp},
    {SDL_SCANCODE_KP_3, '3', true, GreyKey::kPageDown},
    {SDL_SCANCODE_KP_0, '0', true, GreyKey::kInsert},
    {SDL_SCANCODE_KP_PERIOD, '.', true, GreyKey::kDelete},
    {SDL_SCANCODE_KP_5, '5', false, GreyKey::kUp},
}};

// Keypad keys that are the same whatever Num Lock says.
struct KeypadCharacter {
  SDL_Scancode scancode;
  std::uint8_t character;
};
constexpr std::array<KeypadCharacter, 5> kKeypadCharacters = {{
    {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_KP_PLUS, '+'},
    {SDL_SCANCODE_KP_MINUS, '-'},
    {SDL_SCANCODE_KP_MULTIPLY, '*'},
    {SDL_SCANCODE_KP_DIVIDE, '/'},
}};

// All are character codes except kBackTabScan, a scan code that goes with character 0.
constexpr std::uint8_t kEnter = 13, kLineFeed = 10, kEscape = 27, kBackspace = 8, kCtrlBackspace = 127,
                       kTab = 9, kBackTabScan = 15;

}  // namespace

WindowKey MapWindowKey(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers) {
  // Only the left Alt counts as the PC's Alt, so a character typed with the right one still goes
  // the way of text. Full screen below accepts either.
  const PcModifiers pc{(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0,
                       (modifiers & KMOD_LALT) != 0};
  const bool any_alt = (modifiers & KMOD_ALT) != 0;
  if ((scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER) && any_alt && !pc.ctrl) {
    return WindowKey{Kind::kToggleFullScreen};
  }
  // Must come before the character keys, where Ctrl with c would become an ordinary key code.
  if (pc.ctrl && !pc.alt && (scancode == SDL_SCANCODE_PAUSE || keycode == SDLK_c))
    return WindowKey{Kind::kBreak};

  for (const GreyScancode& g : kGreyScancodes) {
    if (g.scancode == scancode) return Key(GreyKeyCode(g.grey, pc));
  }
  for (const KeypadScancode& k : kKeypadScancodes) {
    if (k.scancode != scancode) continue;
    // Shift reverses Num Lock: with the lock on, 7 types '7' and Shift+7 gives Home, with Shift
    // still passed on in pc.
    const bool digits = ((modifiers & KMOD_NUM) != 0) != pc.shift;
    if (digits) return pc.ctrl || pc.alt ? WindowKey{} : Key(static_cast<std::uint8_t>(k.character));
    return k.has_grey ? Key(GreyKeyCode(k.grey, pc)) : WindowKey{};
  }
  for (const KeypadCharacter& k : kKeypadCharacters) {
    if (k.scancode == scancode) return pc.ctrl || pc.alt ? WindowKey{} : Key(k.character);
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    // F10 lies nine scancodes after F1, so it gives number 10.
    return Key(FunctionKeyCode(static_cast<int>(scancode - SDL_SCANCODE_F1) + 1, pc));
  }
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
      // Left Alt gets here only together with Ctrl, as Alt+Enter has already switched full screen.
      if (pc.alt) return WindowKey{};
      return Key(pc.ctrl ? kLineFeed : kEnter);
    case SDL_SCANCODE_ESCAPE:
      return pc.ctrl || pc.alt ? WindowKey{} : Key(kEscape);
    case SDL_SCANCODE_BACKSPACE:
      if (pc.alt) return WindowKey{};
      return Key(pc.ctrl ? kCtrlBackspace : kBackspace);
    case SDL_SCANCODE_TAB:
      if (pc.ctrl || pc.alt) return WindowKey{};
      return pc.shift ? Key(PcKey{0, kBackTabScan}) : Key(kTab);
    default:
      break;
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
    // The text already has Shift and the layout applied, so no modifiers are passed. Characters
    // without a PC code are dropped, and one text may give several keys or none.
    if (const auto key = CharacterKeyCode(c, PcModifiers{})) keys.push_back(*key);
  });
  return keys;
}

}  // namespace platform
