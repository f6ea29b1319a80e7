// What a key does in the rolling menu, and in the shelf, which takes the
// menu's keys. A typed character and the scan code behind a 0 are one and
// the same here (GetKey hands out both), so an extended key acts as the
// letter of its code: Down is "P", Up is "H", Page Down "Q", Alt+F10 "q".
#pragma once

#include <cstdint>

namespace content {

enum class MenuKey {
  kNone,      // not a key the menu knows
  kNext,      // Down: the next entry under the bar
  kPrevious,  // Up
  kOpen,      // Enter
  kLeave,     // Esc, Q or q
};

MenuKey MenuKeyFor(std::uint8_t key);

}  // namespace content
