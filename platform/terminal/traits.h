// What kind of terminal the picture goes to, decided from what the
// environment and the terminal's terminfo entry say: how it takes colours,
// whether it has a palette the program may set, and which charset it shows.
// Pure: the facts are gathered by the terminal backend.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/colour.h"
#include "platform/terminal/facts.h"

namespace platform::terminal {

struct TerminalTraits {
  ColourMode colour_mode = ColourMode::kTrueColour;
  std::string charset{};      // empty: UTF-8; else the locale's 8-bit charset
  bool line_drawing = false;  // box glyphs through the DEC special graphics set
  // Whether to ask an xterm-compatible terminal for its palette (OSC 4), to
  // fade through it: in any colour mode as found, not as forced.
  bool palette_query = false;
  // Whether the terminal may be asked what xterm answers (the cursor's
  // colour, whether it knows a mode): all but the Linux console, which
  // would print such a question.
  bool xterm_questions = false;
  // Whether to ask the terminal its name (DA2 and XTVERSION) before its
  // palette: where nothing in the environment names it (over SSH, say),
  // since a terminal that reports its palette may not draw with it.
  bool name_query = false;
  // Whether the margin around the picture is painted cell by cell: where a
  // clear takes the terminal's default background rather than the one set
  // (no bce: GNU screen).
  bool margin_painted = false;
};

TerminalTraits DecideTraits(const TerminalFacts& facts);

// Whether the terminal that answered so draws in its own theme whatever its
// palette is set to, though it reports the palette and keeps what is set
// (Konsole): by its answer to XTVERSION ("Konsole 22.12.3"), or by the
// parameters of its secondary device attributes ("1;115;0"). Such a
// terminal gets its picture in 24-bit colour, repainted at every level.
bool DrawsNoPaletteByName(std::string_view version);
bool DrawsNoPaletteByAttributes(std::string_view secondary_attributes);

}  // namespace platform::terminal
