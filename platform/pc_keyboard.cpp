/*
 * Turns a key press with its modifiers into the pair a PC program reads: a character byte with
 * scan code 0, or a 0 byte with the scan code of an extended key. Cursor and editing keys,
 * function keys and typed characters each have their own function, which looks the code up in
 * constant tables or computes it. A combination that has no code comes back as an empty optional.
 * The functions keep no state, so they can be called in any order.
 */
#include "platform/pc_keyboard.h"

#include <array>

#include "platform/cp437.h"

namespace platform {
namespace {

struct GreyCodes {
  std::uint8_t scan = 0;
  std::uint8_t ctrl_scan = 0;  // 0: Ctrl with this key gives nothing
};

// In the order of GreyKey.
constexpr std::array<GreyCodes, 10> kGreyCodes = {{
    {72, 0},    // Up
    {80, 0},    // Down
    {75, 115},  // Left
    {77, 116},  // Right
    {71, 119},  // Home
    {79, 117},  // End
    {73, 132},  // Page Up
    {81, 118},  // Page Down
    {82, 0},    // Insert
    {83, 0},    // Delete
}};

// Function keys 1 to 12: scan codes plain, with Shift, Ctrl and Alt.
struct FunctionCodes {
  std::uint8_t scan = 0, shift_scan = 0, ctrl_scan = 0, alt_scan = 0;
};

constexpr std::array<FunctionCodes, 12> kFunctionCodes = {{
    {59, 84, 94, 104},
    {60, 85, 95, 105},
    {61, 86, 96, 106},
    {62, 87, 97, 107},
    {63, 88, 98, 108},
    {64, 89, 99, 109},
    {65, 90, 100, 110},
    {66, 91, 101, 111},
    {67, 92, 102, 112},
    {68, 93, 103, 113},
    {133, 135, 137, 139},
    {134, 136, 138, 140},
}};

// Alt+letter: the scan code of the letter's key, 'a' to 'z'.
constexpr std::array<std::uint8_t, 26> kLetterScans = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                       49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Alt+digit '1' to '9', then '0': the top row's scan codes.
constexpr std::array<std::uint8_t, 10> kDigitScans = {120, 121, 122, 123, 124, 125, 126, 127, 128, 129};
constexpr std::uint8_t kAltMinusScan = 130;
constexpr std::uint8_t kAltEqualsScan = 131;

// The 0 in first place marks the key as extended, so the second number has to be read to tell
// which key it was.
constexpr PcKey Extended(std::uint8_t scan) { return PcKey{0, scan}; }

}  // namespace

// Alt wins over Ctrl and gives nothing; Shift is not looked at, so Shift+Left is plain Left, 75.
// Ctrl+Left gives 115, while Ctrl+Up finds 0 in the table and gives nothing.
std::optional<PcKey> GreyKeyCode(GreyKey key, PcModifiers modifiers) {
  const GreyCodes& codes = kGreyCodes[static_cast<std::size_t>(key)];
  if (modifiers.alt) return std::nullopt;
  if (modifiers.ctrl) return codes.ctrl_scan != 0 ? std::optional(Extended(codes.ctrl_scan)) : std::nullopt;
  return Extended(codes.scan);
}

// With several modifiers held, Alt goes before Ctrl and Ctrl before Shift: Ctrl+Shift+F1 gives 94,
// the Ctrl code.
std::optional<PcKey> FunctionKeyCode(int number, PcModifiers modifiers) {
  if (number < 1 || number > 12) return std::nullopt;
  const FunctionCodes& k = kFunctionCodes[static_cast<std::size_t>(number - 1)];
  if (modifiers.alt) return Extended(k.alt_scan);
  if (modifiers.ctrl) return Extended(k.ctrl_scan);
  if (modifiers.shift) return Extended(k.shift_scan);
  return Extended(k.scan);
}

std::optional<PcKey> CharacterKeyCode(char32_t code_point, PcModifiers modifiers) {
  const bool letter = (code_point >= 'a' && code_point <= 'z') || (code_point >= 'A' && code_point <= 'Z');
  // Setting bit 0x20 folds a capital to its small letter ('A' 0x41 to 'a' 0x61), so both cases
  // share one control code and one table entry.
  const int lower = letter ? static_cast<int>(code_point | 0x20) : 0;
  if (modifiers.ctrl && modifiers.alt) return std::nullopt;
  if (modifiers.ctrl) {
    // Ctrl+A to Ctrl+Z are 1 to 26: 'c' - 'a' + 1 = 3.
    if (letter) return PcKey{static_cast<std::uint8_t>(lower - 'a' + 1), 0};
    // The low five bits carry on after the letters: '[' (0x5B) gives 27 and '_' (0x5F) gives 31.
    if (code_point >= '[' && code_point <= '_') return PcKey{static_cast<std::uint8_t>(code_point & 0x1F), 0};
    return std::nullopt;
  }
  if (modifiers.alt) {
    if (letter) return Extended(kLetterScans[static_cast<std::size_t>(lower - 'a')]);
    if (code_point >= '1' && code_point <= '9')
      return Extended(kDigitScans[static_cast<std::size_t>(code_point - '1')]);
    // '0' sits after '9' in the table, as on the key row, so it cannot be reached by subtracting
    // '1'.
    if (code_point == '0') return Extended(kDigitScans[9]);
    if (code_point == '-') return Extended(kAltMinusScan);
    if (code_point == '=') return Extended(kAltEqualsScan);
    return std::nullopt;
  }
  // Shift is already in the character itself. Control characters and 0x7F fail this test and are
  // turned away by the next one.
  if (code_point >= 0x20 && code_point < 0x7F) return PcKey{static_cast<std::uint8_t>(code_point), 0};
  if (code_point < 0x80 || code_point > 0x10FFFF) return std::nullopt;
  const std::optional<std::uint8_t> byte = Cp437FromCodePoint(code_point);
  // A character byte of 0 would read as an extended key, so it is refused like a character that
  // CP437 lacks.
  if (!byte || *byte == 0) return std::nullopt;
  return PcKey{*byte, 0};
}

}  // namespace platform
