// Fuzz target: the colour-code rule and its renderer over the in-memory
// console. The input gives a start position and colours, a separator byte,
// and lines. The rule's pieces must cover each line exactly, in order, each
// code starting with "@X". After every line the cursor stands at column 1 on
// the screen, the colours are light grey on black and no cell blinks; where
// a line neither moves the cursor by itself nor scrolls, the cells it wrote
// must be exactly the characters and colours of the rule's reading of it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "content/coded_line.h"
#include "fuzz_support.h"
#include "platform/console/console.h"
#include "platform/pc/screen_model.h"
#include "reader/coded_text.h"
#include "tests/support/memory_backend.h"

namespace {

using platform::pc::kColumns;
using platform::pc::kRows;
using platform::pc::ScreenModel;

constexpr std::uint8_t kBeep = 7;
constexpr std::size_t kLineLimit = 255;

bool MovesTheCursorItself(std::string_view line) {
  return line.find_first_of("\x08\x0A\x0D") != std::string_view::npos;
}

void CheckInvariants(const ScreenModel& screen, std::string_view line) {
  const std::string which = " after a line of " + std::to_string(line.size()) + " characters";
  if (screen.cursor_column != 1 || screen.cursor_row < 1 || screen.cursor_row > kRows) {
    fuzz::Fail("cursor at " + std::to_string(screen.cursor_column) + "," + std::to_string(screen.cursor_row) +
               which);
  }
  if (screen.foreground != 7 || screen.background != 0) fuzz::Fail("colours not light grey on black" + which);
  for (const platform::pc::Cell& cell : screen.cells) {
    if (cell.attribute >= 0x80) fuzz::Fail("a blinking cell" + which);
  }
}

// Pieces follow each other without gap or overlap to the line's end; text
// is one byte, or "@" and one byte more; a code starts with "@X".
void CheckPieces(std::string_view line) {
  for (std::size_t i = 0; i < line.size();) {
    const content::CodedPiece piece = content::CodedPieceAt(line, i);
    if (piece.index != i || piece.length == 0 || i + piece.length > line.size())
      fuzz::Fail("the pieces do not cover the line");
    const bool starts_with_code = line.substr(i, 2) == "@X";
    if (piece.is_code != starts_with_code) fuzz::Fail("a code that is no \"@X\", or an \"@X\" that is none");
    if (piece.is_code && piece.length != std::min<std::size_t>(4, line.size() - i))
      fuzz::Fail("a code of the wrong length");
    if (!piece.is_code && piece.length == 2 && line[i] != '@') fuzz::Fail("two bytes of text without an @");
    i += piece.length;
  }
}

// The screen as the line must leave it, when it fits without scrolling;
// false otherwise.
bool ExpectedScreen(const ScreenModel& before, std::string_view line, ScreenModel& expected, int& beeps) {
  if (MovesTheCursorItself(line)) return false;
  const content::ShownLine shown = content::ShowLine(line, before.foreground, before.background);
  expected = before;
  beeps = 0;
  int column = before.cursor_column;
  int row = before.cursor_row;
  for (const content::ShownChar& ch : shown.chars) {
    if (ch.byte == kBeep) {
      ++beeps;
      continue;
    }
    if (row == kRows && column == kColumns) return false;  // the last cell scrolls the screen
    expected.At(column, row) =
        platform::pc::Cell{ch.byte, static_cast<std::uint8_t>(ch.background * 16 + ch.foreground)};
    if (++column > kColumns) {
      column = 1;
      ++row;
    }
  }
  if (row == kRows) return false;  // the line end scrolls
  expected.cursor_column = 1;
  expected.cursor_row = row + 1;
  expected.foreground = 7;
  expected.background = 0;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  platform::console::MemoryBackend console;
  platform::console::UseConsoleBackend(&console);
  platform::console::MoveCursor(1 + data[0] % kColumns, 1 + data[1] % kRows);
  platform::console::SetForeground(data[2] & 0x0F);
  platform::console::SetBackground((data[2] >> 4) & 0x07);
  const char separator = static_cast<char>(data[3]);

  std::string_view rest = fuzz::AsText(data + 4, size - 4);
  for (;;) {
    const std::size_t end = rest.find(separator);
    const std::string_view line = rest.substr(0, std::min({end, rest.size(), kLineLimit}));
    CheckPieces(line);
    const ScreenModel before = platform::console::Screen();
    ScreenModel expected;
    int beeps = 0;
    const bool predictable = ExpectedScreen(before, line, expected, beeps);
    reader::RenderCodedLine(line);
    const ScreenModel& after = platform::console::Screen();
    CheckInvariants(after, line);
    if (predictable) {
      if (after.cells != expected.cells) fuzz::Fail("the cells written differ from the rule's reading");
      if (after.cursor_row != expected.cursor_row) fuzz::Fail("the line ended on another row");
      if (after.pending_beeps != before.pending_beeps + beeps) fuzz::Fail("beeps differ");
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  platform::console::UseConsoleBackend(nullptr);
  return 0;
}
