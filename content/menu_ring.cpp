/*
 * Rolls a ring of titles one slot per move, with Selection counting along. FillTitleRing must run
 * first, since the moves index both rings by the table's size. Each move reads TitleRingCopy,
 * writes TitleRing and copies it back, so the two match between moves.
 */
#include "content/menu_ring.h"

namespace content {
namespace {

std::string Slot(std::string_view text) { return std::string(text.substr(0, kTitleSlotLength)); }

// The entries in the ring: as many slots, and the last Selection.
std::size_t Slots(const MenuRing& menu) { return menu.table.size(); }
std::int16_t LastEntry(const MenuRing& menu) { return static_cast<std::int16_t>(Slots(menu)); }

}  // namespace

void FillTitleRing(MenuRing& menu) {
  menu.Selection = kBuiltInFirstSelection;
  menu.TitleRingCopy.clear();
  menu.TitleRing.clear();
  for (const MenuEntry& entry : menu.table) menu.TitleRingCopy.push_back(Slot(entry.title));
  for (const MenuEntry& entry : menu.table) menu.TitleRing.push_back(Slot(entry.title));
  // Outside these bounds the loop below could miss its target, so the ring stays unrolled. With 15
  // entries and FirstSelection 2 it makes 13 moves: 5 to 15, then 1 and 2.
  if (LastEntry(menu) < kBuiltInFirstSelection || menu.FirstSelection < 1 ||
      menu.FirstSelection > LastEntry(menu))
    return;
  while (menu.Selection != menu.FirstSelection) SelectNext(menu);
}

void SelectNext(MenuRing& menu) {
  const std::size_t slots = Slots(menu);
  if (++menu.Selection == LastEntry(menu) + 1) menu.Selection = 1;
  menu.TitleRing[slots - 1] = menu.TitleRingCopy[0];
  for (std::size_t k = 1; k < slots; ++k) menu.TitleRing[k - 1] = menu.TitleRingCopy[k];
  menu.TitleRingCopy = menu.TitleRing;
}

void SelectPrevious(MenuRing& menu) {
  const std::size_t slots = Slots(menu);
  // Stepping back from entry 1 wraps to the last.
  if (--menu.Selection == 0) menu.Selection = LastEntry(menu);
  menu.TitleRing[0] = menu.TitleRingCopy[slots - 1];
  for (std::size_t k = 1; k < slots; ++k) menu.TitleRing[k] = menu.TitleRingCopy[k - 1];
  menu.TitleRingCopy = menu.TitleRing;
}

}  // namespace content
