// The terminal and the window name their keys each in their own terms; the
// PC code behind a key must be the same in both, with every modifier.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/key_map.h"
#include "platform/window/keys.h"

namespace platform {
namespace {

struct BothNames {
  const char* name;
  PcNamedKey terminal;  // as the terminal's key decoder names it
  SDL_Scancode window;
};

// The keypad as a terminal sends it by name, which it does with Num Lock off.
const BothNames kKeys[] = {
    {"Up", PcNamedKey::kUp, SDL_SCANCODE_UP},
    {"Down", PcNamedKey::kDown, SDL_SCANCODE_DOWN},
    {"Left", PcNamedKey::kLeft, SDL_SCANCODE_LEFT},
    {"Right", PcNamedKey::kRight, SDL_SCANCODE_RIGHT},
    {"Home", PcNamedKey::kHome, SDL_SCANCODE_HOME},
    {"End", PcNamedKey::kEnd, SDL_SCANCODE_END},
    {"Page Up", PcNamedKey::kPageUp, SDL_SCANCODE_PAGEUP},
    {"Page Down", PcNamedKey::kPageDown, SDL_SCANCODE_PAGEDOWN},
    {"Insert", PcNamedKey::kInsert, SDL_SCANCODE_INSERT},
    {"Delete", PcNamedKey::kDelete, SDL_SCANCODE_DELETE},
    {"keypad 0", PcNamedKey::kPad0, SDL_SCANCODE_KP_0},
    {"keypad 1", PcNamedKey::kPad1, SDL_SCANCODE_KP_1},
    {"keypad 2", PcNamedKey::kPad2, SDL_SCANCODE_KP_2},
    {"keypad 3", PcNamedKey::kPad3, SDL_SCANCODE_KP_3},
    {"keypad 4", PcNamedKey::kPad4, SDL_SCANCODE_KP_4},
    {"keypad 5", PcNamedKey::kPad5, SDL_SCANCODE_KP_5},
    {"keypad 6", PcNamedKey::kPad6, SDL_SCANCODE_KP_6},
    {"keypad 7", PcNamedKey::kPad7, SDL_SCANCODE_KP_7},
    {"keypad 8", PcNamedKey::kPad8, SDL_SCANCODE_KP_8},
    {"keypad 9", PcNamedKey::kPad9, SDL_SCANCODE_KP_9},
    {"keypad point", PcNamedKey::kPadPoint, SDL_SCANCODE_KP_PERIOD},
    {"keypad comma", PcNamedKey::kPadComma, SDL_SCANCODE_KP_COMMA},
    {"keypad Enter", PcNamedKey::kPadEnter, SDL_SCANCODE_KP_ENTER},
    {"keypad plus", PcNamedKey::kPadPlus, SDL_SCANCODE_KP_PLUS},
    {"keypad minus", PcNamedKey::kPadMinus, SDL_SCANCODE_KP_MINUS},
    {"keypad times", PcNamedKey::kPadMultiply, SDL_SCANCODE_KP_MULTIPLY},
    {"keypad divide", PcNamedKey::kPadDivide, SDL_SCANCODE_KP_DIVIDE},
    {"keypad equals", PcNamedKey::kPadEquals, SDL_SCANCODE_KP_EQUALS},
    {"Enter", PcNamedKey::kEnter, SDL_SCANCODE_RETURN},
    {"Escape", PcNamedKey::kEscape, SDL_SCANCODE_ESCAPE},
    {"Backspace", PcNamedKey::kBackspace, SDL_SCANCODE_BACKSPACE},
    {"Tab", PcNamedKey::kTab, SDL_SCANCODE_TAB},
    {"space", PcNamedKey::kSpace, SDL_SCANCODE_SPACE},
};

std::string Describe(const std::optional<PcKey>& key) {
  return key ? std::to_string(key->code) + "/" + std::to_string(key->scan) : "nothing";
}

TEST(KeysAgreeTest, TheTerminalAndTheWindowGiveOneCodeForEachKeyAndModifiers) {
  for (const BothNames& k : kKeys) {
    for (int mods = 0; mods < 8; ++mods) {
      const bool shift = mods & 1, ctrl = mods & 2, alt = mods & 4;
      // Window-only: Alt+Enter is full screen there.
      if (alt && !ctrl && (k.window == SDL_SCANCODE_RETURN || k.window == SDL_SCANCODE_KP_ENTER)) continue;
      const TerminalKey terminal = TerminalKey::Named(k.terminal, PcModifiers{shift, ctrl, alt});
      const std::uint16_t window_mods = static_cast<std::uint16_t>(
          (shift ? KMOD_LSHIFT : 0) | (ctrl ? KMOD_LCTRL : 0) | (alt ? KMOD_LALT : 0));
      const WindowKey window = MapWindowKey(k.window, SDL_GetKeyFromScancode(k.window), window_mods);
      const std::optional<PcKey> from_window =
          window.kind == WindowKey::Kind::kKey ? std::optional(window.key) : std::nullopt;
      EXPECT_EQ(Describe(MapKey(terminal)), Describe(from_window))
          << k.name << (shift ? " +Shift" : "") << (ctrl ? " +Ctrl" : "") << (alt ? " +Alt" : "");
    }
  }
}

TEST(KeysAgreeTest, FunctionKeysAgree) {
  for (int number = 1; number <= 12; ++number) {
    for (int mods = 0; mods < 8; ++mods) {
      const bool shift = mods & 1, ctrl = mods & 2, alt = mods & 4;
      const TerminalKey terminal = TerminalKey::Function(number, PcModifiers{shift, ctrl, alt});
      const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + number - 1);
      const std::uint16_t window_mods = static_cast<std::uint16_t>(
          (shift ? KMOD_LSHIFT : 0) | (ctrl ? KMOD_LCTRL : 0) | (alt ? KMOD_LALT : 0));
      const WindowKey window = MapWindowKey(scancode, SDL_GetKeyFromScancode(scancode), window_mods);
      EXPECT_EQ(Describe(MapKey(terminal)), Describe(window.key)) << "F" << number << " mods " << mods;
    }
  }
}

}  // namespace
}  // namespace platform
