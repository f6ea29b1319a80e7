// What the environment, the locale and the terminfo entry of TERM say about
// the terminal, gathered once at start for DecideTraits.
#pragma once

#include <string_view>

namespace platform::terminal {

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
  bool terminfo_direct_colour = false;    // the RGB or Tc flag
  int terminfo_colours = -1;              // colors#, -1 when absent
  bool terminfo_line_drawing = false;     // smacs and acsc: the DEC special graphics set
  bool terminfo_erases_in_colour = true;  // bce: a clear takes the background set
  bool inside_tmux = false;               // TMUX set
};

// Sets the locale's charset from the environment (LC_ALL, LC_CTYPE, LANG)
// as a side effect: nl_langinfo needs it.
TerminalFacts GatherTerminalFacts();

}  // namespace platform::terminal
