// The PC keyboard's codes: what each key gives, alone and with Shift, Ctrl
// or Alt, as a character or as 0 and a scan code. Every keyboard path (the
// terminal's, the window's) names its keys in these terms and takes the
// codes from here.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pc/key_codes.h"

namespace platform {

struct PcModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The grey cursor-pad keys; the keypad's with Num Lock off give the same.
enum class GreyKey { kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete };

// Shift leaves a grey key as it is, Ctrl gives its own scan code where the
// PC has one, Alt nothing.
std::optional<PcKey> GreyKeyCode(GreyKey key, PcModifiers modifiers);

// F1 to F12 (number 1 to 12): a scan code each, plain and with Shift, Ctrl
// or Alt.
std::optional<PcKey> FunctionKeyCode(int number, PcModifiers modifiers);

// A key that types a character: printable ASCII as itself, a non-ASCII
// character as its CP437 byte; Ctrl with a letter or [ \ ] ^ _ the control
// character; Alt with a letter, a top-row digit, "-" or "=" the key's scan
// code. Empty for what the PC keyboard does not give.
std::optional<PcKey> CharacterKeyCode(char32_t code_point, PcModifiers modifiers);

}  // namespace platform
