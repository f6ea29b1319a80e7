/*
 * Turns one key byte into a menu action through a single switch; any byte it does not list gives
 * kNone.
 */
#include "content/menu_keys.h"

#include "platform/pc/key_codes.h"

namespace content {

// The switch spells scan codes as letters; the build stops if one differs.
static_assert(platform::pc::pc_scan::kDown == 'P' && platform::pc::pc_scan::kUp == 'H');
static_assert(platform::pc::pc_scan::kPageDown == 'Q' && platform::pc::pc_scan::kAltF10 == 'q');

MenuKey MenuKeyFor(std::uint8_t key) {
  switch (key) {
    case 'P':
      return MenuKey::kNext;
    case 'H':
      return MenuKey::kPrevious;
    case 'q':
    case 'Q':
    case platform::pc::pc_key::kEscape:
      return MenuKey::kLeave;
    case platform::pc::pc_key::kEnter:
      return MenuKey::kOpen;
    default:
      return MenuKey::kNone;
  }
}

}  // namespace content
