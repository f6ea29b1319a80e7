// The PC keyboard's codes as GetKey gives them: a plain key as its character,
// an extended key as 0 and then its scan code on the next call.
#pragma once

#include <array>
#include <cstdint>

namespace platform::pc {

// A key as the PC keyboard gives it: a character, or 0 with a scan code.
struct PcKey {
  std::uint8_t code = 0;  // the character; 0 for an extended key
  std::uint8_t scan = 0;  // the scan code of an extended key
  bool operator==(const PcKey&) const = default;
};

// Characters of plain keys.
namespace pc_key {
inline constexpr std::uint8_t kExtended = 0;  // an extended key's scan code follows
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kCtrlEnter = 10;  // line feed
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEscape = 27;
inline constexpr std::uint8_t kCtrlBackspace = 127;
}  // namespace pc_key

// Scan codes of extended keys.
namespace pc_scan {
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kShiftF1 = 84;  // Shift+F1 to Shift+F10: 84 to 93
inline constexpr std::uint8_t kCtrlF1 = 94;   // Ctrl+F1 to Ctrl+F10: 94 to 103
inline constexpr std::uint8_t kAltF1 = 104;   // Alt+F1 to Alt+F10: 104 to 113
inline constexpr std::uint8_t kAltF10 = 113;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlPageDown = 118;
inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kAlt1 = 120;  // Alt+1 to Alt+9, then Alt+0: 120 to 129
inline constexpr std::uint8_t kAltMinus = 130;
inline constexpr std::uint8_t kAltEquals = 131;
inline constexpr std::uint8_t kCtrlPageUp = 132;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
inline constexpr std::uint8_t kShiftF11 = 135;
inline constexpr std::uint8_t kShiftF12 = 136;
inline constexpr std::uint8_t kCtrlF11 = 137;
inline constexpr std::uint8_t kCtrlF12 = 138;
inline constexpr std::uint8_t kAltF11 = 139;
inline constexpr std::uint8_t kAltF12 = 140;

// The scan code of each letter's key, 'a' to 'z': what Alt with the letter gives.
inline constexpr std::array<std::uint8_t, 26> kLetterKeys = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
}  // namespace pc_scan

}  // namespace platform::pc
