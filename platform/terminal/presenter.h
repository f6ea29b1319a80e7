// The presenter: the screen model and the DAC as terminal bytes, one frame
// at a time. It remembers what the terminal shows, so that a frame carries
// only the cells whose glyph or colours changed, cursor moves only where
// needed and colour changes only where they differ. Pure: no I/O.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/screen_model.h"
#include "platform/pc/vga_dac.h"
#include "platform/terminal/colour.h"
#include "platform/terminal/glyph_set.h"

namespace platform::terminal {

struct TerminalSize {
  int columns = pc::kColumns;
  int rows = pc::kRows;
  bool operator==(const TerminalSize&) const = default;
};

// Shown instead of the picture while the terminal is smaller than 80 x 25;
// the keys typed meanwhile are dropped.
std::string SmallTerminalNotice(TerminalSize size);
// Shown instead of the picture, one line a row, where the terminal draws
// the box glyphs two columns wide; keys are dropped as above.
std::string_view WideGlyphNotice();

// What the picture may ask the terminal, along with every frame that
// repaints it all; the answers come back through the keyboard.
struct TerminalQuestions {
  // Where the cursor stands after one box glyph (CPR, asked on row 2).
  bool glyph_width = false;
  // The sixteen palette entries (OSC 4), where the colour mode was found
  // rather than forced.
  bool palette = false;
  // Whether the terminal knows synchronized output (DECRQM 2026, asked with
  // the first picture); until it says so, frames go out without it.
  bool synchronized_output = false;
  // The cursor's colour (OSC 12), so that the cursor may fade with the picture.
  bool cursor_colour = false;
  // The terminal's name (DA2 and XTVERSION), asked once, before the
  // palette, so that its answer comes first.
  bool terminal_name = false;
};

// Whether the visible cursor shows on this screen: it hides when the cell
// under it has a black foreground, which is how the program hides it. The
// VGA draws it in that foreground's colour, so it fades with the picture;
// where the terminal's cursor keeps a colour of its own (not coloured), it
// shows only once that text is at full brightness again, not while a fade
// has it darker.
bool CursorShown(const pc::ScreenModel& screen, const pc::VgaDac& dac, bool coloured);

class Presenter {
 public:
  explicit Presenter(ColourMode mode, TerminalSize size = {}, GlyphSet glyphs = GlyphSet::Utf8());

  // The terminal's picture and modes are unknown (after a resume, say): the
  // next frame repaints everything.
  void Invalidate();
  // The terminal has this size now; the next frame repaints everything.
  void Resize(TerminalSize size);
  TerminalSize Size() const { return state_.size; }
  // A notice shows rather than the picture; keys are to be dropped.
  bool ShowsNotice() const;

  void Ask(TerminalQuestions questions) { state_.questions = questions; }
  // The terminal reported how many columns the box glyph asked with took.
  void GlyphWidthFound(int columns);
  // How many times the frames so far asked it: the answer is due for each.
  int GlyphWidthQuestions() const { return state_.width_questions; }
  // The palette is to be asked for: it has not been taken into use yet.
  bool AsksPalette() const;
  // The terminal reported its palette (and every way out now gives it
  // back): from the next frame the fades set its entries.
  void UseTerminalPalette();
  // The terminal is one that draws in its own theme whatever its palette
  // holds: the palette is no longer asked for nor taken, and from the next
  // frame the picture goes out in 24-bit colour. True when that changes
  // the picture (the first time).
  bool PaletteNotDrawn();
  // A clear takes the terminal's default background here, not the one set:
  // every full repaint paints the margin's cells black one by one, and
  // every notice the cells around its words.
  void PaintMarginCells() { state_.margin_cells = true; }
  // The terminal said whether it knows synchronized output.
  void SynchronizedOutputFound(bool known);
  // The terminal reported its cursor's colour (and every way out now gives
  // it back): from the next frame the cursor takes the colour of the text
  // under it, as the VGA draws it.
  void UseCursorColour();

  // The bytes of one frame, empty when the terminal already shows it all.
  // Cell changes come wrapped in synchronized output (DECSET 2026) unless
  // the terminal was asked and has not said it knows it; beeps waiting in
  // the model follow as BEL bytes. The margin around the picture is black,
  // as the VGA's border is.
  std::string Frame(const pc::ScreenModel& screen, const pc::VgaDac& dac);

 private:
  // A cell as the terminal shows it: the glyph and the colours as sent.
  struct Shown {
    std::uint8_t glyph = 0;
    std::uint32_t foreground = 0;  // 0xRRGGBB, or a palette index
    std::uint32_t background = 0;
    bool operator==(const Shown&) const = default;
  };

  struct State {
    ColourMode mode = ColourMode::kTrueColour;
    TerminalSize size{};
    bool repaint_all = true;  // the terminal shows nothing we know of
    std::array<Shown, pc::kColumns * pc::kRows> shown{};
    int at_column = 0;  // terminal cursor, from 1; 0 when unknown
    int at_row = 0;
    std::optional<std::uint32_t> sgr_foreground{};  // colours in effect; empty when unknown
    std::optional<std::uint32_t> sgr_background{};
    std::optional<bool> cursor_visible{};
    GlyphSet glyphs{};
    // The sixteen palette entries (in the PC's order) as last set; empty when unknown.
    std::array<std::optional<pc::Rgb8>, 16> palette{};
    TerminalQuestions questions{};
    bool wide_glyphs = false;                 // the terminal said a box glyph takes two columns
    bool synchronized_known = false;          // the terminal said it knows DECSET 2026
    bool asked_once = false;                  // the questions asked once have gone out
    int width_questions = 0;                  // glyph widths asked so far
    bool cursor_coloured = false;             // the cursor's colour is ours to set
    bool palette_not_drawn = false;           // the terminal draws in its own theme
    bool margin_cells = false;                // the margin is painted, not cleared
    std::optional<pc::Rgb8> cursor_colour{};  // as last set; empty when unknown
  };

  // The colours a frame's cells are sent in, the sixteen text colours as
  // foregrounds and the eight as backgrounds: found once a frame, not once
  // a cell.
  struct Colours {
    std::array<std::uint32_t, 16> foreground{};
    std::array<std::uint32_t, 8> background{};
  };

  Colours ResolveColours(const pc::VgaDac& dac) const;
  static Shown Resolve(const pc::Cell& cell, const Colours& colours);
  void PaintPicture(const pc::ScreenModel& screen, const pc::VgaDac& dac, std::string& out);
  void PaintNotice(std::string& out);
  void PaintMargin(std::uint32_t margin, std::string& out);
  void PaintBlank(int first_row, int last_row, std::string& out) const;
  void AppendQuestions(std::string& out);
  bool Synchronized() const;
  void SetCursorColour(const pc::ScreenModel& screen, const pc::VgaDac& dac, std::string& out);
  void SetPaletteEntry(int colour, pc::Rgb8 rgb, std::string& out);
  void SetNoticeColours(std::string& out);
  void MoveTo(int column, int row, int picture_row, std::string& out);
  std::optional<std::string> RewriteUpTo(int column, int picture_row, std::size_t shorter_than) const;
  void SetColours(const Shown& cell, std::string& out);
  void SetPalette(const pc::VgaDac& dac, std::string& out);
  void AppendColour(std::uint32_t colour, bool background, std::string& out) const;
  void SetCursorVisible(bool visible, std::string& out);

  State state_{};
};

}  // namespace platform::terminal
