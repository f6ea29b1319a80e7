#include "platform/terminal/presenter.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "platform/terminal/palette.h"

namespace platform::terminal {
namespace {

constexpr std::string_view kSyncBegin = "\x1b[?2026h";  // DECSET 2026: hold the picture
constexpr std::string_view kSyncEnd = "\x1b[?2026l";    // and show it at once
constexpr std::string_view kClear = "\x1b[2J";          // ED 2, in the colours set
constexpr std::string_view kShowCursor = "\x1b[?25h";   // DECTCEM
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kReportCursor = "\x1b[6n";          // DSR 6: answered with CPR
constexpr std::string_view kAskSynchronized = "\x1b[?2026$p";  // DECRQM: answered with DECRPM
// DA2 and XTVERSION: answered with CSI > ... c and DCS > | name ST.
constexpr std::string_view kAskName = "\x1b[>c\x1b[>0q";
constexpr pc::Rgb8 kNoticeGrey{0xAA, 0xAA, 0xAA};  // the PC's light grey
constexpr std::uint8_t kBoxGlyph = 0xC4;           // a horizontal line, of ambiguous width
constexpr int kQuestionRow = 2;                    // a CPR of row 1 reads as F3

void AppendNumber(int n, std::string& out) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

// CUP - Cursor Position, with the defaults left out.
std::string CursorPosition(int column, int row) {
  std::string s = "\x1b[";
  if (row != 1 || column != 1) AppendNumber(row, s);
  if (column != 1) {
    s += ';';
    AppendNumber(column, s);
  }
  s += 'H';
  return s;
}

// CUF / CUB - Cursor Forward / Backward by n columns.
std::string CursorHorizontal(int n) {
  std::string s = "\x1b[";
  if (n > 1 || n < -1) AppendNumber(n < 0 ? -n : n, s);
  s += n < 0 ? 'D' : 'C';
  return s;
}

std::uint32_t PackRgb(pc::Rgb8 c) {
  return static_cast<std::uint32_t>(c.red) << 16 | static_cast<std::uint32_t>(c.green) << 8 | c.blue;
}

// A text colour as the DAC stood when the program started: the picture at
// full brightness, which a fade leaves only at its last level.
pc::Rgb8 FullBrightness(int colour) {
  static const pc::VgaDac kStandard{};
  return pc::ToRgb8(pc::TextColour(kStandard, colour));
}

// The notice's lines, each broken at spaces into rows as wide as the
// terminal (a word wider than that cut), so that all of it shows.
std::vector<std::string_view> NoticeRows(std::string_view notice, int columns) {
  const std::size_t width = static_cast<std::size_t>(std::max(columns, 1));
  std::vector<std::string_view> rows;
  while (!notice.empty()) {
    const std::size_t end = std::min(notice.find('\n'), notice.size());
    std::string_view line = notice.substr(0, end);
    notice.remove_prefix(std::min(end + 1, notice.size()));
    do {
      std::size_t cut = line.size();
      if (cut > width) {
        const std::size_t space = line.rfind(' ', width);
        cut = space != std::string_view::npos && space > 0 ? space : width;
      }
      rows.push_back(line.substr(0, cut));
      line.remove_prefix(cut);
      while (line.starts_with(' ')) line.remove_prefix(1);
    } while (!line.empty());
  }
  return rows;
}

}  // namespace

std::string SmallTerminalNotice(TerminalSize size) {
  std::string notice = "trimel needs 80x25, this terminal is ";
  AppendNumber(size.columns, notice);
  notice += 'x';
  AppendNumber(size.rows, notice);
  // Nothing acts unseen, and how to go on or leave is said.
  notice += ": make it larger to go on, or press Ctrl-C to leave (other keys are ignored).";
  return notice;
}

std::string_view WideGlyphNotice() {
  return "trimel: this terminal draws box characters two columns wide; keys ignored.\n"
         "Set its ambiguous-width characters to narrow (xterm: +cjk_width or the\n"
         "cjkWidth resource; VTE terminals: Compatibility, Ambiguous-width: Narrow).";
}

bool CursorShown(const pc::ScreenModel& screen, const pc::VgaDac& dac, bool coloured) {
  const int foreground = screen.At(screen.cursor_column, screen.cursor_row).attribute & 0x0F;
  const pc::Rgb8 colour = pc::ToRgb8(pc::TextColour(dac, foreground));
  if (foreground == 0 || colour == pc::Rgb8{}) return false;
  return coloured || colour == FullBrightness(foreground);
}

Presenter::Presenter(ColourMode mode, TerminalSize size, GlyphSet glyphs) {
  state_.mode = mode;
  state_.size = size;
  state_.glyphs = std::move(glyphs);
}

void Presenter::Invalidate() {
  state_.repaint_all = true;
  state_.at_column = 0;
  state_.at_row = 0;
  state_.sgr_foreground.reset();
  state_.sgr_background.reset();
  state_.cursor_visible.reset();
  state_.palette.fill(std::nullopt);
  state_.cursor_colour.reset();
}

bool Presenter::ShowsNotice() const {
  return state_.wide_glyphs || state_.size.columns < pc::kColumns || state_.size.rows < pc::kRows;
}

void Presenter::GlyphWidthFound(int columns) {
  const bool wide = columns >= 2;
  if (wide == state_.wide_glyphs) return;
  state_.wide_glyphs = wide;
  state_.repaint_all = true;
}

bool Presenter::AsksPalette() const {
  return state_.questions.palette && !state_.palette_not_drawn &&
         (state_.mode == ColourMode::kStandard16 || state_.mode == ColourMode::kPalette256 ||
          state_.mode == ColourMode::kTrueColour);
}

void Presenter::UseTerminalPalette() {
  state_.mode = ColourMode::kTerminalPalette;
  Invalidate();
}

bool Presenter::PaletteNotDrawn() {
  if (state_.palette_not_drawn || state_.mode == ColourMode::kLinuxConsole) return false;
  state_.palette_not_drawn = true;
  state_.mode = ColourMode::kTrueColour;
  Invalidate();
  return true;
}

void Presenter::SynchronizedOutputFound(bool known) { state_.synchronized_known = known; }

void Presenter::UseCursorColour() {
  state_.cursor_coloured = true;
  state_.cursor_colour.reset();
}

bool Presenter::Synchronized() const {
  return !state_.questions.synchronized_output || state_.synchronized_known;
}

// OSC 12: the cursor in the colour of the text under it, as the VGA draws
// it, so that it fades with the picture.
void Presenter::SetCursorColour(const pc::ScreenModel& screen, const pc::VgaDac& dac, std::string& out) {
  if (!state_.cursor_coloured) return;
  const int foreground = screen.At(screen.cursor_column, screen.cursor_row).attribute & 0x0F;
  const pc::Rgb8 colour = pc::ToRgb8(pc::TextColour(dac, foreground));
  if (state_.cursor_colour == colour) return;
  state_.cursor_colour = colour;
  out += "\x1b]12;";
  AppendHexRgb(colour, out);
  out += "\x1b\\";
}

void Presenter::Resize(TerminalSize size) {
  state_.size = size;
  Invalidate();
}

Presenter::Colours Presenter::ResolveColours(const pc::VgaDac& dac) const {
  Colours colours;
  for (int colour = 0; colour < 16; ++colour) {
    const pc::Rgb8 rgb = pc::ToRgb8(pc::TextColour(dac, colour));
    const bool background = colour < 8;  // the eight a background may take
    std::uint32_t foreground_as = 0, background_as = 0;
    switch (state_.mode) {
      case ColourMode::kTrueColour:
        foreground_as = background_as = PackRgb(rgb);
        break;
      case ColourMode::kPalette256:
        foreground_as = background_as = static_cast<std::uint32_t>(Nearest256(rgb));
        break;
      case ColourMode::kLinuxConsole:
      case ColourMode::kTerminalPalette:
        // The text colours themselves: the palette carries what they look like.
        foreground_as = background_as = static_cast<std::uint32_t>(colour);
        break;
      case ColourMode::kStandard16:
        foreground_as = static_cast<std::uint32_t>(Nearest16(rgb));
        if (background) background_as = static_cast<std::uint32_t>(Nearest16(rgb, /*only_dark=*/true));
        break;
    }
    colours.foreground[static_cast<std::size_t>(colour)] = foreground_as;
    if (background) colours.background[static_cast<std::size_t>(colour)] = background_as;
  }
  return colours;
}

Presenter::Shown Presenter::Resolve(const pc::Cell& cell, const Colours& colours) {
  return Shown{cell.glyph, colours.foreground[cell.attribute & 0x0Fu],
               colours.background[(cell.attribute >> 4) & 0x07u]};
}

std::string Presenter::Frame(const pc::ScreenModel& screen, const pc::VgaDac& dac) {
  std::string out;
  if (!ShowsNotice()) {
    if (state_.mode == ColourMode::kLinuxConsole) SetPalette(dac, out);
    PaintPicture(screen, dac, out);
  } else {
    PaintNotice(out);
  }
  out.append(static_cast<std::size_t>(screen.pending_beeps > 0 ? screen.pending_beeps : 0), '\a');
  return out;
}

void Presenter::PaintNotice(std::string& out) {
  if (!state_.repaint_all) return;
  const std::string small = SmallTerminalNotice(state_.size);
  const std::string_view notice = state_.wide_glyphs ? WideGlyphNotice() : std::string_view(small);
  const bool synchronized = Synchronized();
  if (synchronized) out += kSyncBegin;
  SetCursorVisible(false, out);
  AppendQuestions(out);
  SetNoticeColours(out);
  out += kClear;
  if (state_.margin_cells) PaintBlank(1, state_.size.rows, out);
  int row = 1;
  for (const std::string_view line : NoticeRows(notice, state_.size.columns)) {
    if (row > std::max(state_.size.rows, 1)) break;
    out += CursorPosition(1, row++);
    out += line;
  }
  if (synchronized) out += kSyncEnd;
  state_.repaint_all = false;
  // Whatever comes next starts from a known nothing.
  state_.at_column = 0;
  state_.at_row = 0;
  state_.sgr_foreground.reset();
  state_.sgr_background.reset();
}

// Light grey on black whatever the terminal's theme, and whatever the
// palette entries were set to by a fade.
void Presenter::SetNoticeColours(std::string& out) {
  std::uint32_t foreground = 7, background = 0;  // the PC's colours, or SGR's entries
  switch (state_.mode) {
    case ColourMode::kTrueColour:
      foreground = PackRgb(kNoticeGrey);
      break;
    case ColourMode::kPalette256:
      foreground = static_cast<std::uint32_t>(Nearest256(kNoticeGrey));
      background = static_cast<std::uint32_t>(Nearest256(pc::Rgb8{}));
      break;
    case ColourMode::kStandard16:
      break;
    case ColourMode::kTerminalPalette:
    case ColourMode::kLinuxConsole:
      SetPaletteEntry(0, pc::Rgb8{}, out);
      SetPaletteEntry(7, kNoticeGrey, out);
      break;
  }
  out += "\x1b[0;";
  AppendColour(foreground, false, out);
  out += ';';
  AppendColour(background, true, out);
  out += 'm';
}

void Presenter::PaintPicture(const pc::ScreenModel& screen, const pc::VgaDac& dac, std::string& out) {
  const bool all = state_.repaint_all;
  const bool cursor_shown = CursorShown(screen, dac, state_.cursor_coloured);
  // A terminal's palette goes with the cells, inside the synchronized
  // output: xterm shows a palette change only once more bytes follow it.
  std::string cells;
  if (state_.mode == ColourMode::kTerminalPalette) SetPalette(dac, cells);
  if (cursor_shown) SetCursorColour(screen, dac, cells);
  if (!cursor_shown) SetCursorVisible(false, out);  // before drawing, so that it does not wander
  const Colours colours = ResolveColours(dac);
  if (all) {
    AppendQuestions(cells);
    // The margin around the picture black, as the VGA's border is (the
    // overscan colour, DAC entry 0), not in the terminal's background.
    const std::uint32_t margin = Resolve(pc::Cell{' ', 0x00}, colours).background;
    cells += "\x1b[0;";
    AppendColour(margin, true, cells);
    cells += 'm';
    cells += kClear;
    state_.sgr_foreground.reset();
    state_.sgr_background = margin;
    state_.at_column = 0;
    state_.at_row = 0;
    if (state_.margin_cells) PaintMargin(margin, cells);
  }
  const int origin_column = (state_.size.columns - pc::kColumns) / 2;
  const int origin_row = (state_.size.rows - pc::kRows) / 2;
  for (int row = 1; row <= pc::kRows; ++row) {
    for (int column = 1; column <= pc::kColumns; ++column) {
      const std::size_t i = static_cast<std::size_t>((row - 1) * pc::kColumns + (column - 1));
      const Shown cell = Resolve(screen.cells[i], colours);
      if (!all && cell == state_.shown[i]) continue;
      MoveTo(origin_column + column, origin_row + row, row, cells);
      SetColours(cell, cells);
      cells += state_.glyphs.Bytes(cell.glyph);
      state_.shown[i] = cell;
      // After the terminal's last column the cursor waits to wrap; where it
      // is then depends on the terminal.
      state_.at_column = (origin_column + column == state_.size.columns) ? 0 : state_.at_column + 1;
    }
  }
  state_.repaint_all = false;
  const bool synchronized = Synchronized();
  if (!cells.empty()) {
    if (synchronized) out += kSyncBegin;
    out += cells;
  }
  if (cursor_shown) {
    MoveTo(origin_column + screen.cursor_column, origin_row + screen.cursor_row, screen.cursor_row, out);
  }
  SetCursorVisible(cursor_shown, out);
  if (!cells.empty() && synchronized) out += kSyncEnd;
}

// Spaces in the margin's colour in every cell around the picture, where a
// clear leaves them in the terminal's own background.
void Presenter::PaintMargin(std::uint32_t margin, std::string& out) {
  const TerminalSize size = state_.size;
  const int left = (size.columns - pc::kColumns) / 2;
  const int top = (size.rows - pc::kRows) / 2;
  const auto spaces = [&out](int column, int row, int count) {
    if (count <= 0) return;
    out += CursorPosition(column, row);
    out.append(static_cast<std::size_t>(count), ' ');
  };
  PaintBlank(1, top, out);
  for (int row = top + 1; row <= top + pc::kRows; ++row) {
    spaces(1, row, left);
    spaces(left + pc::kColumns + 1, row, size.columns - left - pc::kColumns);
  }
  PaintBlank(top + pc::kRows + 1, size.rows, out);
  state_.sgr_background = margin;
  state_.at_column = 0;  // waiting to wrap, or past the picture: unknown
  state_.at_row = 0;
}

// Whole rows of spaces in the colours set, first to last.
void Presenter::PaintBlank(int first_row, int last_row, std::string& out) const {
  for (int row = first_row; row <= last_row; ++row) {
    out += CursorPosition(1, row);
    out.append(static_cast<std::size_t>(std::max(state_.size.columns, 0)), ' ');
  }
}

// Asked inside the frame's synchronized output, before the screen is
// cleared, so that the glyph asked with never shows.
// The mode and the cursor's colour are asked once, with the first picture.
void Presenter::AppendQuestions(std::string& out) {
  if (state_.questions.glyph_width) {
    out += CursorPosition(1, kQuestionRow);
    out += state_.glyphs.Bytes(kBoxGlyph);
    out += kReportCursor;
    ++state_.width_questions;
  }
  if (!state_.asked_once && state_.questions.terminal_name) out += kAskName;
  if (AsksPalette()) out += PaletteQuery();
  if (state_.asked_once) return;
  state_.asked_once = true;
  if (state_.questions.synchronized_output) out += kAskSynchronized;
  if (state_.questions.cursor_colour) out += kCursorColourQuery;
}

void Presenter::MoveTo(int column, int row, int picture_row, std::string& out) {
  if (state_.at_row == row && state_.at_column == column) return;
  std::string best = CursorPosition(column, row);
  if (state_.at_row == row && state_.at_column != 0) {
    std::string relative = CursorHorizontal(column - state_.at_column);
    if (relative.size() < best.size()) best = std::move(relative);
    if (std::optional<std::string> again = RewriteUpTo(column, picture_row, best.size())) best = *again;
  }
  out += best;
  state_.at_column = column;
  state_.at_row = row;
}

// Writing the unchanged cells between the terminal cursor and the column
// again moves the cursor too, and is shorter than a move for a cell or
// two, when they are in the colours already in effect.
std::optional<std::string> Presenter::RewriteUpTo(int column, int picture_row,
                                                  std::size_t shorter_than) const {
  const int origin_column = (state_.size.columns - pc::kColumns) / 2;
  std::string again;
  for (int c = state_.at_column; c < column; ++c) {
    const Shown& cell =
        state_.shown[static_cast<std::size_t>((picture_row - 1) * pc::kColumns + (c - origin_column - 1))];
    if (cell.foreground != state_.sgr_foreground || cell.background != state_.sgr_background) return {};
    again += state_.glyphs.Bytes(cell.glyph);
    if (again.size() >= shorter_than) return {};
  }
  if (again.empty()) return {};
  return again;
}

void Presenter::AppendColour(std::uint32_t colour, bool background, std::string& out) const {
  switch (state_.mode) {
    case ColourMode::kTrueColour:
      out += background ? "48;2;" : "38;2;";
      AppendNumber(static_cast<int>(colour >> 16), out);
      out += ';';
      AppendNumber(static_cast<int>((colour >> 8) & 0xFF), out);
      out += ';';
      AppendNumber(static_cast<int>(colour & 0xFF), out);
      return;
    case ColourMode::kPalette256:
      out += background ? "48;5;" : "38;5;";
      AppendNumber(static_cast<int>(colour), out);
      return;
    case ColourMode::kStandard16:
    case ColourMode::kTerminalPalette: {
      // An entry 0 to 15 in SGR's order; the palette's cells hold PC colours.
      const int index = state_.mode == ColourMode::kTerminalPalette
                            ? pc::SgrPaletteEntry(static_cast<int>(colour))
                            : static_cast<int>(colour);
      const int base = background ? (index < 8 ? 40 : 100) : (index < 8 ? 30 : 90);
      AppendNumber(base + index % 8, out);
      return;
    }
    case ColourMode::kLinuxConsole: {
      // A text colour 0 to 15 in the PC's order.
      const int index = static_cast<int>(colour);
      if (!background) out += index < 8 ? "22;" : "1;";
      AppendNumber((background ? 40 : 30) + pc::SwapSgrAndPcOrder(index), out);
      return;
    }
  }
}

// Each palette entry set to what the DAC makes of its text colour. The
// console's entry n is the VGA's colour n, set as ESC ] P n rr gg bb; a
// terminal's entries are in SGR's order, set with OSC 4.
void Presenter::SetPalette(const pc::VgaDac& dac, std::string& out) {
  for (int n = 0; n < 16; ++n) SetPaletteEntry(n, pc::ToRgb8(pc::TextColour(dac, n)), out);
}

// The entry that stands for the PC's text colour n, where it differs.
void Presenter::SetPaletteEntry(int n, pc::Rgb8 colour, std::string& out) {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::optional<pc::Rgb8>& shown = state_.palette[static_cast<std::size_t>(n)];
  if (shown == colour) return;
  shown = colour;
  if (state_.mode == ColourMode::kTerminalPalette) {
    AppendPaletteEntry(pc::SgrPaletteEntry(n), colour, out);
  } else {
    out += "\x1b]P";
    out += kHex[static_cast<std::size_t>(n)];
    for (std::uint8_t channel : {colour.red, colour.green, colour.blue}) {
      out += kHex[channel >> 4];
      out += kHex[channel & 15];
    }
  }
}

// SGR - Select Graphic Rendition, only for the colours that differ.
void Presenter::SetColours(const Shown& cell, std::string& out) {
  const bool fg = state_.sgr_foreground != cell.foreground;
  const bool bg = state_.sgr_background != cell.background;
  if (!fg && !bg) return;
  out += "\x1b[";
  if (fg) AppendColour(cell.foreground, false, out);
  if (fg && bg) out += ';';
  if (bg) AppendColour(cell.background, true, out);
  out += 'm';
  state_.sgr_foreground = cell.foreground;
  state_.sgr_background = cell.background;
}

void Presenter::SetCursorVisible(bool visible, std::string& out) {
  if (state_.cursor_visible == visible) return;
  out += visible ? kShowCursor : kHideCursor;
  state_.cursor_visible = visible;
}

}  // namespace platform::terminal
