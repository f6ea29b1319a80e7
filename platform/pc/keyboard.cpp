/*
 * Turns a key and its modifiers into a PcKey, which holds either a character or the extended
 * marker with a scan code. Grey keys and function keys are looked up in constant tables, while
 * typed characters are computed, with the CP437 conversion for non-ASCII ones. No state is kept
 * between calls, and an empty result means the combination gives no key.
 */
#include "platform/pc/keyboard.h"

#include <array>

#include "platform/pc/cp437.h"
#include "platform/pc/key_codes.h"

namespace platform {
namespace {

namespace key = pc_key;
namespace scan = pc_scan;

struct GreyCodes {
  std::uint8_t scan = 0;
  std::uint8_t ctrl_scan = 0;  // 0: Ctrl with this key gives nothing
};

// In the order of GreyKey.
constexpr std::array<GreyCodes, 10> kGreyCodes = {{
    {scan::kUp, 0},
    {scan::kDown, 0},
    {scan::kLeft, scan::kCtrlLeft},
    {scan::kRight, scan::kCtrlRight},
    {scan::kHome, scan::kCtrlHome},
    {scan::kEnd, scan::kCtrlEnd},
    {scan::kPageUp, scan::kCtrlPageUp},
    {scan::kPageDown, scan::kCtrlPageDown},
    {scan::kInsert, 0},
    {scan::kDelete, 0},
}};

// Function keys 1 to 12: scan codes plain, with Shift, Ctrl and Alt.
struct FunctionCodes {
  std::uint8_t scan = 0, shift_scan = 0, ctrl_scan = 0, alt_scan = 0;
};

constexpr std::uint8_t Nth(std::uint8_t first, std::size_t n) { return static_cast<std::uint8_t>(first + n); }

// F1 to F10 stand in a row of codes in each group; F11 and F12 came later
// and stand apart.
constexpr std::array<FunctionCodes, 12> kFunctionCodes = [] {
  std::array<FunctionCodes, 12> keys{};
  for (std::size_t n = 0; n < 10; ++n) {
    keys[n] = {Nth(scan::kF1, n), Nth(scan::kShiftF1, n), Nth(scan::kCtrlF1, n), Nth(scan::kAltF1, n)};
  }
  keys[10] = {scan::kF11, scan::kShiftF11, scan::kCtrlF11, scan::kAltF11};
  keys[11] = {scan::kF12, scan::kShiftF12, scan::kCtrlF12, scan::kAltF12};
  return keys;
}();
// Index 9 has to land on F10, so a gap in the plain or the Alt run of codes stops the build.
static_assert(kFunctionCodes[9].scan == scan::kF10 && kFunctionCodes[9].alt_scan == scan::kAltF10);

constexpr PcKey Extended(std::uint8_t scan_code) { return PcKey{key::kExtended, scan_code}; }

}  // namespace

std::optional<PcKey> GreyKeyCode(GreyKey key, PcModifiers modifiers) {
  // The enum's value is the index, so a new GreyKey needs its row at the same place in kGreyCodes.
  const GreyCodes& codes = kGreyCodes[static_cast<std::size_t>(key)];
  if (modifiers.alt) return std::nullopt;
  // Up with Ctrl has a ctrl_scan of 0 and comes back empty, not as an extended key with scan code
  // 0.
  if (modifiers.ctrl) return codes.ctrl_scan != 0 ? std::optional(Extended(codes.ctrl_scan)) : std::nullopt;
  return Extended(codes.scan);
}

std::optional<PcKey> FunctionKeyCode(int number, PcModifiers modifiers) {
  if (number < 1 || number > 12) return std::nullopt;
  const FunctionCodes& k = kFunctionCodes[static_cast<std::size_t>(number - 1)];
  // The first modifier found wins, Alt before Ctrl before Shift: Ctrl+Shift+F1 gives the Ctrl
  // code.
  if (modifiers.alt) return Extended(k.alt_scan);
  if (modifiers.ctrl) return Extended(k.ctrl_scan);
  if (modifiers.shift) return Extended(k.shift_scan);
  return Extended(k.scan);
}

std::optional<PcKey> CharacterKeyCode(char32_t code_point, PcModifiers modifiers) {
  const bool letter = (code_point >= 'a' && code_point <= 'z') || (code_point >= 'A' && code_point <= 'Z');
  // Setting bit 0x20 folds the case ('A' 0x41 becomes 0x61), so Ctrl and Alt give the same for
  // either case of a letter.
  const int lower = letter ? static_cast<int>(code_point | 0x20) : 0;
  // This has to precede the Ctrl branch, which would otherwise treat the pair as Ctrl alone.
  if (modifiers.ctrl && modifiers.alt) return std::nullopt;
  if (modifiers.ctrl) {
    // 'c' gives 99 - 97 + 1 = 3.
    if (letter) return PcKey{static_cast<std::uint8_t>(lower - 'a' + 1), 0};
    // Keeping the low five bits turns '[' (0x5B) into 27 and '_' (0x5F) into 31.
    if (code_point >= '[' && code_point <= '_') return PcKey{static_cast<std::uint8_t>(code_point & 0x1F), 0};
    return std::nullopt;
  }
  if (modifiers.alt) {
    if (letter) return Extended(scan::kLetterKeys[static_cast<std::size_t>(lower - 'a')]);
    // The top row: 1 to 9, then 0.
    if (code_point >= '1' && code_point <= '9') return Extended(Nth(scan::kAlt1, code_point - '1'));
    if (code_point == '0') return Extended(Nth(scan::kAlt1, 9));
    if (code_point == '-') return Extended(scan::kAltMinus);
    if (code_point == '=') return Extended(scan::kAltEquals);
    return std::nullopt;
  }
  if (code_point >= 0x20 && code_point < 0x7F) return PcKey{static_cast<std::uint8_t>(code_point), 0};
  // Control characters and 0x7F end here as well, since the line above let them through.
  if (code_point < 0x80 || code_point > 0x10FFFF) return std::nullopt;
  const std::optional<std::uint8_t> byte = Cp437FromCodePoint(code_point);
  // A character of 0 would read as the mark of a scan code, so it is not passed on.
  if (!byte || *byte == 0) return std::nullopt;
  return PcKey{*byte, 0};
}

}  // namespace platform
