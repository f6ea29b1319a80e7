// What kind of terminal the picture goes to, decided from what the
// environment and the terminal's terminfo entry say: how it takes colours,
// whether it has a palette the program may set, and which charset it shows.
// Pure: the facts are gathered by the terminal backend.
#pragma once

#include <string>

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
};

TerminalTraits DecideTraits(const TerminalFacts& facts);

}  // namespace platform::terminal
