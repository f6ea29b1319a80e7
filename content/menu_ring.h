// The rolling menu's ring of titles, built from a menu table: seven entries
// in view on rows 13 to 19 at column 54, the highlight bar fixed on row 16;
// Up and Down roll the titles through the rows as a ring. Pure: the reader
// draws the rows (reader/menu_rows.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/menu_table.h"

namespace content {

inline constexpr std::size_t kTitleSlotLength = 19;
// The built-in menu starts with entries 1 to 7 in view and entry 4 under the bar.
inline constexpr std::int16_t kBuiltInFirstSelection = 4;

// A ring of title slots, one for each entry of the table, numbered from 1
// at index 0.
using TitleSlots = std::vector<std::string>;

// The menu's state: the entry under the bar and the ring of titles.
struct MenuRing {
  MenuEntries table = MenuTable;  // what the ring is built from
  // The entry under the bar at start-up, from 1; a magazine's own menu says.
  std::int16_t FirstSelection = kBuiltInFirstSelection;
  std::int16_t Selection = 0;  // entry under the bar, from 1
  TitleSlots TitleRing{};      // slots 1 to 7 are the visible rows
  TitleSlots TitleRingCopy{};  // the ring as it stood before a move
};

// Start-up: both rings filled with the table's titles in order, entry 4
// under the bar; then rolled on to FirstSelection, as Down would roll it.
void FillTitleRing(MenuRing& menu);
void SelectNext(MenuRing& menu);
void SelectPrevious(MenuRing& menu);

}  // namespace content
