/*
 * Collects what the environment, the locale and the terminfo entry say about the terminal, without
 * deciding anything from it. With no TERM, or no entry for it, the terminfo facts stay as they
 * were initialised.
 */
#include "platform/terminal/facts.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <string>

// unibilium's header declares C functions without saying so.
extern "C" {
#include <unibilium.h>
}

namespace platform::terminal {
namespace {

std::string_view Environment(const char* name) {
  // getenv gives null for an unset variable, and a string_view must not be built from null.
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The extended flags that say a terminal takes 24-bit colour.
bool HasDirectColourFlag(const unibi_term* entry) {
  // Extended capabilities have no fixed number, so they are found by name; a flag that is present
  // but false does not count.
  for (std::size_t i = 0; i < unibi_count_ext_bool(entry); ++i) {
    const std::string_view name = unibi_get_ext_bool_name(entry, i);
    if ((name == "RGB" || name == "Tc") && unibi_get_ext_bool(entry, i)) return true;
  }
  return false;
}

}  // namespace

TerminalFacts GatherTerminalFacts() {
  TerminalFacts facts;
  facts.term = Environment("TERM");
  facts.colorterm = Environment("COLORTERM");
  facts.forced_colours = Environment("TRIMEL_COLOURS");
  facts.vte_version = Environment("VTE_VERSION");
  facts.konsole_version = Environment("KONSOLE_VERSION");
  facts.xterm_version = Environment("XTERM_VERSION");
  facts.mlterm = Environment("MLTERM");
  facts.term_program = Environment("TERM_PROGRAM");
  facts.inside_tmux = !Environment("TMUX").empty();
  // A tmux started inside GNU Screen inherits STY, so with both set only tmux counts.
  facts.gnu_screen = !Environment("STY").empty() && !facts.inside_tmux;
  static std::string codeset;  // nl_langinfo's buffer does not last
  // This sets LC_CTYPE for the whole process. If it fails, codeset keeps what an earlier call
  // found.
  if (std::setlocale(LC_CTYPE, "") != nullptr) codeset = nl_langinfo(CODESET);
  facts.codeset = codeset;
  if (!facts.term.empty()) {
    if (unibi_term* entry = unibi_from_term(std::string(facts.term).c_str())) {
      facts.terminfo_found = true;
      facts.terminfo_direct_colour = HasDirectColourFlag(entry);
      facts.terminfo_colours = unibi_get_num(entry, unibi_max_colors);
      // Line drawing takes both the sequence that switches the set on and the map of its
      // characters.
      facts.terminfo_line_drawing = unibi_get_str(entry, unibi_enter_alt_charset_mode) != nullptr &&
                                    unibi_get_str(entry, unibi_acs_chars) != nullptr;
      facts.terminfo_erases_in_colour = unibi_get_bool(entry, unibi_back_color_erase) > 0;
      unibi_destroy(entry);
    }
  }
  return facts;
}

}  // namespace platform::terminal
