// The rolling menu on the screen: its seven rows drawn over the menu screen,
// and the cursor parked out of sight.
#pragma once

#include <cstdint>

#include "content/menu_ring.h"

namespace reader {

// The highlight bar's colours: black on green.
inline constexpr std::uint8_t kBarAttribute = 0x20;

// The colours of the seven rows, slot 0 to 6: falling off from white beside
// the bar to green at the ends; the bar's slot is black on green.
inline constexpr int kBarSlot = 3;
std::uint8_t RowForeground(int slot);

// Writes slots 1 to 7 on rows 13 to 19 in their colours.
void DrawMenuRows(const content::MenuRing& menu);

// Moves the cursor to column 1 of the row and hides it under a black block.
void ParkCursor(int row = 1);

}  // namespace reader
