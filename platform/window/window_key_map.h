// Keys of the window as the PC keyboard gives them: an SDL key press (its
// scan code, the layout's key code and the modifiers) or typed text in, PC
// codes out, by the same rules as the terminal's keys. Pure.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <string_view>
#include <vector>

#include "platform/console/console_backend.h"

namespace platform::window {

struct WindowKey {
  enum class Kind {
    kNone,              // a key the PC does not have, or a modifier alone
    kKey,               // key below
    kText,              // a character key: its character comes as text
    kBreak,             // Ctrl+Break or Ctrl-C
    kToggleFullScreen,  // Alt+Enter
  };
  Kind kind = Kind::kNone;
  pc::PcKey key{};
  bool operator==(const WindowKey&) const = default;
};

// A key press. Left Alt is the PC's Alt; right Alt, which many layouts use
// as AltGr, types its character. The keypad gives digits with Num Lock on
// (Shift turns it round, as on the PC) and the grey keys' codes with it off.
WindowKey MapWindowKey(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers);

// Typed text (UTF-8): one PC key per character the PC has.
std::vector<pc::PcKey> MapWindowText(std::string_view utf8);

}  // namespace platform::window
