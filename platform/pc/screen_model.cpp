/*
 * Applies console output to a flat array of cells and a cursor. WriteChar stores a glyph in the
 * current colours or acts on a control byte, and LineFeed scrolls once the bottom row is reached.
 * These operations keep a valid cursor on the screen, which At relies on.
 */
#include "platform/pc/screen_model.h"

#include <algorithm>
#include <cassert>

namespace platform::pc {

Cell& ScreenModel::At(int column, int row) {
  assert(column >= 1 && column <= kColumns && row >= 1 && row <= kRows);
  return cells[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
}

const Cell& ScreenModel::At(int column, int row) const {
  return const_cast<ScreenModel*>(this)->At(column, row);
}

void ScreenModel::Clear() {
  cells.fill(Cell{0x20, Attribute()});
  cursor_column = 1;
  cursor_row = 1;
}

void ScreenModel::MoveCursor(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  cursor_column = column;
  cursor_row = row;
}

void ScreenModel::SetForeground(std::uint8_t colour) { foreground = colour & 0x0F; }

// Only three bits are kept, so 9 becomes 1.
void ScreenModel::SetBackground(std::uint8_t colour) { background = colour & 0x07; }

void ScreenModel::ScrollUp() {
  // The ranges overlap, but copying forwards to a lower position reads each cell before it is
  // overwritten.
  std::copy(cells.begin() + kColumns, cells.end(), cells.begin());
  std::fill(cells.end() - kColumns, cells.end(), Cell{0x20, Attribute()});
}

void ScreenModel::LineFeed() {
  if (cursor_row == kRows) {
    ScrollUp();
  } else {
    ++cursor_row;
  }
}

void ScreenModel::WriteChar(std::uint8_t byte) {
  switch (byte) {
    case 7:
      ++pending_beeps;
      return;
    case 8:
      if (cursor_column > 1) --cursor_column;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      cursor_column = 1;
      return;
    default:
      break;
  }
  At(cursor_column, cursor_row) = Cell{byte, Attribute()};
  // The wrap comes at once: a glyph at column 80 of row 25 scrolls the screen immediately.
  if (++cursor_column > kColumns) {
    cursor_column = 1;
    LineFeed();
  }
}

}  // namespace platform::pc
