// Terminal keys as the PC keyboard gives them: a character, or 0 and a scan
// code for an extended key. Pure: a decoded libtermkey key in, a PcKey out.
#pragma once

#include <termkey.h>

#include <optional>

#include "platform/console/backend.h"

namespace platform {

// libtermkey's flags for the keyboard: UTF-8 input, as the screen's glyphs
// go out as UTF-8. Ctrl-C stays a signal (the PC's Ctrl-Break), and keypad
// keys stay keypad keys so that they act as the PC's keypad with Num Lock
// off.
inline constexpr int kTermKeyFlags = TERMKEY_FLAG_UTF8;

// The PC key for a terminal key; empty for a key the PC does not have, which
// is dropped.
std::optional<PcKey> MapKey(const TermKeyKey& key);

}  // namespace platform
