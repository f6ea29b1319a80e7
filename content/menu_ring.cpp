#include "content/menu_ring.h"

#include "platform/console.h"

namespace content {
namespace {

std::string Slot(std::string_view text) { return std::string(text.substr(0, kTitleSlotLength)); }

struct RowStyle {
  std::uint8_t foreground;
  bool bar;  // black on green, background set back to black after the text
};

// The colours fall off from white beside the bar to green at the ends.
constexpr std::array<RowStyle, 7> kRowStyles = {{
    {2, false},
    {10, false},
    {15, false},
    {0, true},
    {15, false},
    {10, false},
    {2, false},
}};

constexpr std::uint8_t kFullBlock = 219;

}  // namespace

void FillTitleRing(MenuRing& menu) {
  menu.Selection = 4;
  for (std::size_t k = 0; k < MenuTable.size(); ++k) menu.TitleRingCopy[k] = Slot(MenuTable[k].title);
  for (std::size_t k = 0; k < MenuTable.size(); ++k) menu.TitleRing[k] = Slot(MenuTable[k].title);
}

void DrawMenuRows(const MenuRing& menu) {
  for (std::size_t k = 0; k < kRowStyles.size(); ++k) {
    const RowStyle& style = kRowStyles[k];
    platform::MoveCursor(kMenuColumn, kMenuFirstRow + static_cast<int>(k));
    platform::SetForeground(style.foreground);
    if (style.bar) platform::SetBackground(2);
    platform::WriteText(menu.TitleRing[k]);
    if (style.bar) platform::SetBackground(0);
  }
}

void SelectNext(MenuRing& menu) {
  if (++menu.Selection == 16) menu.Selection = 1;
  menu.TitleRing[14] = menu.TitleRingCopy[0];
  for (std::size_t k = 1; k < 15; ++k) menu.TitleRing[k - 1] = menu.TitleRingCopy[k];
  menu.TitleRingCopy = menu.TitleRing;
}

void SelectPrevious(MenuRing& menu) {
  if (--menu.Selection == 0) menu.Selection = 15;
  menu.TitleRing[0] = menu.TitleRingCopy[14];
  for (std::size_t k = 1; k < 15; ++k) menu.TitleRing[k] = menu.TitleRingCopy[k - 1];
  menu.TitleRingCopy = menu.TitleRing;
}

void ParkCursor(int row) {
  platform::MoveCursor(1, row);
  platform::SetForeground(0);
  platform::WriteChar(kFullBlock);
  platform::MoveCursor(1, row);
}

}  // namespace content
