// The strings the terminal's keys send, each with the key it names: those
// terminfo gives for the terminal type (read through unibilium), and the
// common forms of xterm, rxvt and the Linux console, which stand behind them
// for every type, known or not. Keys with modifiers beyond these come as
// these forms with a modifier parameter added, which the parser reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/terminal_key.h"

namespace platform {

// The byte after an Escape that begins a string the terminal sends (OSC ']',
// DCS 'P', APC '_', PM '^', SOS 'X'): never a key, whatever terminfo says.
inline bool IntroducesString(char after_escape) {
  return std::string_view("]P_^X").find(after_escape) != std::string_view::npos;
}

struct KeyString {
  std::string bytes;
  TerminalKey key;
};

struct TerminfoKeys {
  std::vector<KeyString> keys;  // escape sequences only: single bytes follow the C0 rules
  std::string keypad_on;        // smkx: the keys send what terminfo says
  std::string keypad_off;       // rmkx
};

// All empty for an empty type or one terminfo does not know.
TerminfoKeys ReadTerminfoKeys(const char* term);

// The common forms, without modifiers.
const std::vector<KeyString>& CommonKeyStrings();

}  // namespace platform
