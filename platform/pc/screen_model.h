// The emulated VGA text buffer: 80 x 25 cells of (CP437 byte, attribute),
// the cursor and the current colour pair. Every console operation works on
// this model only; the presenter shows it.
#pragma once

#include <array>
#include <cstdint>

namespace platform::pc {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

struct Cell {
  std::uint8_t glyph = 0x20;      // CP437 byte
  std::uint8_t attribute = 0x07;  // background x 16 + foreground
  bool operator==(const Cell&) const = default;
};

struct ScreenModel {
  std::array<Cell, kColumns * kRows> cells{};
  int cursor_column = 1;        // 1 to 80
  int cursor_row = 1;           // 1 to 25
  std::uint8_t foreground = 7;  // 0 to 15
  std::uint8_t background = 0;  // 0 to 7
  int pending_beeps = 0;        // byte 7 written since the last frame

  // (column, row) counted from (1, 1); no bounds check beyond an assert.
  Cell& At(int column, int row);
  const Cell& At(int column, int row) const;
  std::uint8_t Attribute() const { return static_cast<std::uint8_t>(background * 16 + foreground); }

  void Clear();                             // blanks in the current colours, cursor home
  void MoveCursor(int column, int row);     // off the screen: the cursor stays
  void SetForeground(std::uint8_t colour);  // 0-15
  void SetBackground(std::uint8_t colour);  // 0-7, never blinking
  void WriteChar(std::uint8_t byte);        // glyph, or 7, 8, 10, 13 acting
  void ScrollUp();                          // new bottom row blank in the current colours

 private:
  void LineFeed();
};

}  // namespace platform::pc
