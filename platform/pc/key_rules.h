// The PC keyboard's rules: what each key gives, alone and with Shift, Ctrl
// or Alt, and the keypad by Num Lock, as a character or as 0 and a scan
// code. One table for every keyboard path: the terminal, the window and the
// page each only name their own keys in these terms.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pc/key_codes.h"

namespace platform::pc {

struct PcModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The keys that are not typed characters, by the PC's names.
enum class PcNamedKey : std::uint8_t {
  // The grey cursor-pad keys.
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  // The keypad's digits and point: the digit with Num Lock on, the grey key
  // above them with it off (5 then gives nothing); Shift turns it round.
  kPad0,
  kPad1,
  kPad2,
  kPad3,
  kPad4,
  kPad5,
  kPad6,
  kPad7,
  kPad8,
  kPad9,
  kPadPoint,
  // A comma in the point's place, as some keyboards have it: the point's key.
  kPadComma,
  // The keypad's keys that Num Lock leaves alone; "=", which the PC's keypad
  // lacks, types "=" as well.
  kPadEnter,
  kPadPlus,
  kPadMinus,
  kPadMultiply,
  kPadDivide,
  kPadEquals,
  // The named keys of the main block.
  kEnter,
  kEscape,
  kBackspace,
  kTab,
  kSpace,
};

// The code of a named key. num_lock is the keypad's lock as the backend
// knows it: a terminal sends keypad keys by name only with it off.
std::optional<PcKey> NamedKeyCode(PcNamedKey key, PcModifiers modifiers, bool num_lock = false);

// F1 to F12 (number 1 to 12): a scan code each, plain and with Shift, Ctrl
// or Alt.
std::optional<PcKey> FunctionKeyCode(int number, PcModifiers modifiers);

// A key that types a character: printable ASCII as itself, a non-ASCII
// character as its CP437 byte; Ctrl with a letter or [ \ ] ^ _ the control
// character; Alt with a letter, a top-row digit, "-" or "=" the key's scan
// code. Empty for what the PC keyboard does not give.
std::optional<PcKey> CharacterKeyCode(char32_t code_point, PcModifiers modifiers);

}  // namespace platform::pc
