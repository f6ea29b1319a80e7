#include "reader/menu_rows.h"

#include <array>
#include <cstdint>

#include "platform/console/console.h"

namespace reader {
namespace {

using content::kMenuColumn;
using content::kMenuFirstRow;
using content::kMenuRows;

struct RowStyle {
  std::uint8_t foreground;
  bool bar;  // black on green, background set back to black after the text
};

// The colours fall off from white beside the bar to green at the ends.
constexpr std::array<RowStyle, kMenuRows> kRowStyles = {{
    {2, false},
    {10, false},
    {15, false},
    {kBarAttribute & 15, true},
    {15, false},
    {10, false},
    {2, false},
}};

constexpr std::uint8_t kFullBlock = 219;

}  // namespace

std::uint8_t RowForeground(int slot) { return kRowStyles[static_cast<std::size_t>(slot)].foreground; }

void DrawMenuRows(const content::MenuRing& menu) {
  for (std::size_t k = 0; k < kRowStyles.size(); ++k) {
    const RowStyle& style = kRowStyles[k];
    platform::console::MoveCursor(kMenuColumn, kMenuFirstRow + static_cast<int>(k));
    platform::console::SetForeground(style.foreground);
    if (style.bar) platform::console::SetBackground(kBarAttribute >> 4);
    platform::console::WriteText(menu.TitleRing[k]);
    if (style.bar) platform::console::SetBackground(0);
  }
}

void ParkCursor(int row) {
  platform::console::MoveCursor(1, row);
  platform::console::SetForeground(0);
  platform::console::WriteChar(kFullBlock);
  platform::console::MoveCursor(1, row);
}

}  // namespace reader
