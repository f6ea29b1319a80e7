#include "platform/terminal/traits.h"

#include <charconv>
#include <optional>

namespace platform {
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

}  // namespace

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
  traits.palette_query = !linux_console && !Forced(f.forced_colours);
  return traits;
}

}  // namespace platform
