#include "platform/terminal/traits.h"

#include <charconv>
#include <optional>

namespace platform::terminal {
namespace {

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

int NumberIn(std::string_view text) {
  const std::size_t start = text.find_first_of("0123456789");
  if (start == std::string_view::npos) return -1;
  int value = -1;
  std::from_chars(text.data() + start, text.data() + text.size(), value);
  return value;
}

bool IsUtf8(std::string_view codeset) {
  return codeset == "UTF-8" || codeset == "utf-8" || codeset == "UTF8" || codeset == "utf8";
}

std::optional<ColourMode> Forced(std::string_view value) {
  if (value == "16") return ColourMode::kStandard16;
  if (value == "256") return ColourMode::kPalette256;
  if (value == "24bit" || value == "truecolor" || value == "truecolour") return ColourMode::kTrueColour;
  return std::nullopt;
}

// 24-bit colour from what the terminal itself says, or the variables of
// terminals known to show it since the versions named.
bool ShowsDirectColour(const TerminalFacts& f) {
  if (f.terminfo_direct_colour) return true;
  if (f.gnu_screen) return false;  // what it passed on from outside says nothing of screen
  if (f.colorterm == "truecolor" || f.colorterm == "24bit") return true;
  for (std::string_view name : {"-direct", "kitty", "alacritty", "foot", "wezterm", "truecolor"}) {
    if (Contains(f.term, name)) return true;
  }
  if (NumberIn(f.vte_version) >= 3600) return true;   // VTE 0.36
  if (!f.konsole_version.empty()) return true;        // every Konsole that says so
  if (NumberIn(f.xterm_version) >= 331) return true;  // xterm patch 331
  if (!f.mlterm.empty()) return true;
  for (std::string_view program : {"iTerm.app", "WezTerm", "vscode"}) {
    if (f.term_program == program) return true;
  }
  return false;
}

// Konsole, by the variable it sets or a terminfo entry of its name.
bool IsKonsole(const TerminalFacts& f) { return !f.konsole_version.empty() || f.term.starts_with("konsole"); }

// A TERM that many terminals give, where nothing else in the environment
// says which one it is (as over SSH, where only TERM arrives).
bool Unnamed(const TerminalFacts& f) {
  const bool generic = f.term == "xterm" || f.term == "xterm-256color" || f.term == "xterm-color" ||
                       f.term == "xterm-16color" || f.term == "xterm-88color";
  return generic && f.vte_version.empty() && f.konsole_version.empty() && f.xterm_version.empty() &&
         f.mlterm.empty() && f.term_program.empty() && !f.gnu_screen && !f.inside_tmux;
}

}  // namespace

bool DrawsNoPaletteByName(std::string_view version) { return version.starts_with("Konsole"); }

// Konsole's answer since its first versions: 1 (a VT220), 115, 0.
bool DrawsNoPaletteByAttributes(std::string_view secondary_attributes) {
  return secondary_attributes == "1;115;0";
}

TerminalTraits DecideTraits(const TerminalFacts& f) {
  TerminalTraits traits;
  if (!IsUtf8(f.codeset) && !f.codeset.empty()) {
    traits.charset = std::string(f.codeset);
    traits.line_drawing = f.terminfo_line_drawing;
  }
  const bool linux_console = f.term == "linux";
  if (const std::optional<ColourMode> forced = Forced(f.forced_colours)) {
    traits.colour_mode = *forced;
  } else if (linux_console) {
    traits.colour_mode = ColourMode::kLinuxConsole;
  } else if (ShowsDirectColour(f)) {
    traits.colour_mode = ColourMode::kTrueColour;
  } else if (f.terminfo_colours >= 256 || Contains(f.term, "256color")) {
    traits.colour_mode = ColourMode::kPalette256;
  } else {
    traits.colour_mode = ColourMode::kStandard16;
  }
  if (linux_console && traits.colour_mode == ColourMode::kStandard16)
    traits.colour_mode = ColourMode::kLinuxConsole;
  // The console would print an OSC it does not know; a forced depth is
  // sent as it is.
  traits.xterm_questions = !linux_console;
  traits.palette_query = !linux_console && !Forced(f.forced_colours) && !IsKonsole(f);
  traits.name_query = traits.palette_query && Unnamed(f);
  // tmux erases in the colours set whatever its entry says; a TERM without
  // an entry is left as it was.
  traits.margin_painted =
      f.terminfo_found && !f.terminfo_erases_in_colour && !f.inside_tmux && !Contains(f.term, "tmux");
  return traits;
}

}  // namespace platform::terminal
