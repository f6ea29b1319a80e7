// The rolling menu on the screen: its seven rows drawn over the menu screen,
// and the cursor parked out of sight.
#pragma once

#include <cstdint>

#include "content/menu_ring.h"

namespace reader {

// The highlight bar's colours: black on green.
inline constexpr std::uint8_t kBarAttribute = 0x20;

// Writes slots 1 to 7 on rows 13 to 19 in their colours.
void DrawMenuRows(const content::MenuRing& menu);

// Moves the cursor to column 1 of the row and hides it under a black block.
void ParkCursor(int row = 1);

}  // namespace reader
