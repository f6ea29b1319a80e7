// Terminal keys as the PC keyboard gives them: a character, or 0 and a scan
// code for an extended key. Pure: a key as the decoder names it in, a PcKey
// out, by the PC keyboard's one table of rules.
#pragma once

#include <optional>

#include "platform/console/console_backend.h"
#include "platform/terminal/terminal_key.h"

namespace platform::terminal {

// The PC key for a terminal key; empty for a key the PC does not have, which
// is dropped. The keypad's keys come by name only with Num Lock off: with it
// on, the terminal sends the digits.
std::optional<pc::PcKey> MapKey(const TerminalKey& key);

}  // namespace platform::terminal
