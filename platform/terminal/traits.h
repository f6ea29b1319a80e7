// What kind of terminal the picture goes to, decided from what the
// environment and the terminal's terminfo entry say: how it takes colours,
// whether it has a palette the program may set, and which charset it shows.
// Pure: the facts are gathered by the terminal backend.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/colour.h"

namespace platform {

struct TerminalFacts {
  std::string_view term{};            // TERM
  std::string_view colorterm{};       // COLORTERM
  std::string_view forced_colours{};  // TRIMEL_COLOURS: "16", "256" or "24bit"; empty: find out
  std::string_view codeset{};         // the locale's charset, nl_langinfo(CODESET)
  // Variables that known terminals set, and that survive where COLORTERM
  // does not (sudo, an older ssh).
  std::string_view vte_version{};
  std::string_view konsole_version{};
  std::string_view xterm_version{};  // "XTerm(379)"
  std::string_view mlterm{};
  std::string_view term_program{};
  // Inside GNU screen (STY set, not inside a tmux in it): the variables
  // above are the outer terminal's, and screen 4 shows no 24-bit colour.
  bool gnu_screen = false;
  // The terminfo entry of TERM, where there is one.
  bool terminfo_found = false;
  bool terminfo_direct_colour = false;  // the RGB or Tc flag
  int terminfo_colours = -1;            // colors#, -1 when absent
  bool terminfo_line_drawing = false;   // smacs and acsc: the DEC special graphics set
};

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

}  // namespace platform
