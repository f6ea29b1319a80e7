/*
 * Draws the shelf: a framed heading, seven rows of issues, the summary of the selected one, a
 * notice and the keys. DrawShelfScreen clears the screen and draws everything once; after a move
 * DrawShelfRows alone writes the rows and the summary over the old ones. That works because each
 * blank slot and each summary line is filled out to the full width. The row colours and the bar's
 * slot come from the menu's own rows, so a change there shows here too.
 */
#include "reader/shelf_screen.h"

#include <cstdint>
#include <string_view>

#include "platform/console/console.h"
#include "reader/menu_rows.h"

namespace reader {
namespace {

// CP437's double-line frame and single rule.
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kDoubleAcross = '\xCD', kDoubleDown = '\xBA', kRule = '\xC4';

constexpr int kFrameColumn = 3;
// With the frame's left edge in column 3, the right edge falls in column 3 + 1 + 74 = 78.
constexpr std::size_t kFrameInside = 74;  // columns 4 to 77
constexpr int kFrameTopRow = 2;

constexpr std::uint8_t kBlack = 0, kCyan = 3, kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9;
constexpr std::uint8_t kLightRed = 12, kYellow = 14;

constexpr std::string_view kKeys = "Up and Down choose an issue   Enter opens it   Esc leaves";

// Leaves the background as it is, so a caller that has changed it must set it back first.
void WriteAt(int column, int row, std::uint8_t foreground, std::string_view text) {
  platform::console::MoveCursor(column, row);
  platform::console::SetForeground(foreground);
  platform::console::WriteText(text);
}

// text in the middle of width columns, cut to them.
std::string Centred(std::string_view text, std::size_t width) {
  // Cutting first keeps the unsigned subtractions below from wrapping. An odd space left over goes
  // to the right: "1 issue" in 74 columns gets 33 spaces before it and 34 after.
  text = text.substr(0, width);
  const std::size_t left = (width - text.size()) / 2;
  std::string line(left, ' ');
  line += text;
  line.append(width - line.size(), ' ');
  return line;
}

void DrawFrame(const ShelfView& view) {
  const std::string across(kFrameInside, kDoubleAcross);
  WriteAt(kFrameColumn, kFrameTopRow, kLightBlue, std::string(1, kTopLeft) + across + kTopRight);
  for (int row = kFrameTopRow + 1; row <= kFrameTopRow + 2; ++row) {
    WriteAt(kFrameColumn, row, kLightBlue, std::string(1, kDoubleDown));
    WriteAt(kFrameColumn + 1 + static_cast<int>(kFrameInside), row, kLightBlue, std::string(1, kDoubleDown));
  }
  WriteAt(kFrameColumn + 1, kFrameTopRow + 1, kYellow,
          Centred(content::ShownBytes(view.heading), kFrameInside));
  const std::size_t count = view.issues.size();
  // The order said only where it is kept: with no date or number it is the names'.
  const std::string order =
      content::ShelfIsNewestFirst(view.issues) ? ", the newest first" : ", by file name";
  const std::string issues = count == 0   ? std::string("no issues")
                             : count == 1 ? std::string("1 issue")
                                          : std::to_string(count) + " issues" + order;
  WriteAt(kFrameColumn + 1, kFrameTopRow + 2, kCyan, Centred(issues, kFrameInside));
  WriteAt(kFrameColumn, kFrameTopRow + 3, kLightBlue, std::string(1, kBottomLeft) + across + kBottomRight);
  WriteAt(kShelfColumn, kSummaryRow - 1, kDarkGrey, std::string(kShelfWidth, kRule));
}

}  // namespace

void DrawShelfRows(const ShelfView& view, std::size_t selection) {
  const std::size_t count = view.issues.size();
  for (int slot = 0; slot < content::kShelfRows; ++slot) {
    const std::optional<std::size_t> entry = content::ShelfRowEntry(count, selection, slot);
    const std::string text =
        entry ? content::ShelfRow(view.issues[*entry], kShelfWidth) : std::string(kShelfWidth, ' ');
    // The bar is drawn only over an issue, so an empty middle slot stays black. kBarAttribute,
    // 0x20, splits into foreground 0 and background 2.
    const bool bar = slot == kBarSlot && entry.has_value();
    platform::console::MoveCursor(kShelfColumn, kShelfFirstRow + slot);
    platform::console::SetForeground(bar ? kBarAttribute & 15 : RowForeground(slot));
    if (bar) platform::console::SetBackground(kBarAttribute >> 4);
    platform::console::WriteText(text);
    if (bar) platform::console::SetBackground(kBlack);
  }
  // The empty shelf is handled first because the remainder by count needs a count above 0. A
  // selection past the end wraps round: 5 among 4 issues is issue 1, counted from 0.
  const std::vector<std::string> summary =
      count == 0
          ? std::vector<std::string>{"The folder holds no magazine file (NAME.dat) that can be read."}
          : content::SummaryLines(view.issues[selection % count].about.summary, kShelfWidth, kSummaryLines);
  for (std::size_t k = 0; k < kSummaryLines; ++k) {
    std::string line = k < summary.size() ? summary[k] : std::string();
    // A line must not be longer than kShelfWidth, or the unsigned difference would wrap. The 62
    // characters of the empty folder's message get 8 spaces.
    line.append(kShelfWidth - line.size(), ' ');
    WriteAt(kShelfColumn, kSummaryRow + static_cast<int>(k), kLightGrey, line);
  }
}

void DrawShelfScreen(const ShelfView& view, std::size_t selection) {
  platform::console::SetBackground(kBlack);
  platform::console::ClearScreen();
  DrawFrame(view);
  DrawShelfRows(view, selection);
  // Row 22 is written only here, so the notice stays on the screen while DrawShelfRows follows the
  // moves.
  if (!view.notice.empty())
    WriteAt(kShelfColumn, kNoticeRow, kLightRed, content::ShownBytes(view.notice.substr(0, kShelfWidth)));
  WriteAt(1, kKeysRow, kDarkGrey, Centred(kKeys, 80));
}

}  // namespace reader
