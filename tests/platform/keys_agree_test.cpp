// The terminal, the window and the page name their keys each in their own
// terms; the PC code behind a key must be the same in all three, with every
// modifier.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/key_map.h"
#include "platform/web/keys.h"
#include "platform/window/keys.h"

namespace platform {
namespace {

struct AllNames {
  const char* name;
  TermKeySym terminal;
  SDL_Scancode window;
  std::string_view page;
};

// The keypad as a terminal sends it by name, which it does with Num Lock off.
const AllNames kKeys[] = {
    {"Up", TERMKEY_SYM_UP, SDL_SCANCODE_UP, "ArrowUp"},
    {"Down", TERMKEY_SYM_DOWN, SDL_SCANCODE_DOWN, "ArrowDown"},
    {"Left", TERMKEY_SYM_LEFT, SDL_SCANCODE_LEFT, "ArrowLeft"},
    {"Right", TERMKEY_SYM_RIGHT, SDL_SCANCODE_RIGHT, "ArrowRight"},
    {"Home", TERMKEY_SYM_HOME, SDL_SCANCODE_HOME, "Home"},
    {"End", TERMKEY_SYM_END, SDL_SCANCODE_END, "End"},
    {"Page Up", TERMKEY_SYM_PAGEUP, SDL_SCANCODE_PAGEUP, "PageUp"},
    {"Page Down", TERMKEY_SYM_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, "PageDown"},
    {"Insert", TERMKEY_SYM_INSERT, SDL_SCANCODE_INSERT, "Insert"},
    {"Delete", TERMKEY_SYM_DELETE, SDL_SCANCODE_DELETE, "Delete"},
    {"keypad 0", TERMKEY_SYM_KP0, SDL_SCANCODE_KP_0, "Numpad0"},
    {"keypad 1", TERMKEY_SYM_KP1, SDL_SCANCODE_KP_1, "Numpad1"},
    {"keypad 2", TERMKEY_SYM_KP2, SDL_SCANCODE_KP_2, "Numpad2"},
    {"keypad 3", TERMKEY_SYM_KP3, SDL_SCANCODE_KP_3, "Numpad3"},
    {"keypad 4", TERMKEY_SYM_KP4, SDL_SCANCODE_KP_4, "Numpad4"},
    {"keypad 5", TERMKEY_SYM_KP5, SDL_SCANCODE_KP_5, "Numpad5"},
    {"keypad 6", TERMKEY_SYM_KP6, SDL_SCANCODE_KP_6, "Numpad6"},
    {"keypad 7", TERMKEY_SYM_KP7, SDL_SCANCODE_KP_7, "Numpad7"},
    {"keypad 8", TERMKEY_SYM_KP8, SDL_SCANCODE_KP_8, "Numpad8"},
    {"keypad 9", TERMKEY_SYM_KP9, SDL_SCANCODE_KP_9, "Numpad9"},
    {"keypad point", TERMKEY_SYM_KPPERIOD, SDL_SCANCODE_KP_PERIOD, "NumpadDecimal"},
    {"keypad comma", TERMKEY_SYM_KPCOMMA, SDL_SCANCODE_KP_COMMA, "NumpadComma"},
    {"keypad Enter", TERMKEY_SYM_KPENTER, SDL_SCANCODE_KP_ENTER, "NumpadEnter"},
    {"keypad plus", TERMKEY_SYM_KPPLUS, SDL_SCANCODE_KP_PLUS, "NumpadAdd"},
    {"keypad minus", TERMKEY_SYM_KPMINUS, SDL_SCANCODE_KP_MINUS, "NumpadSubtract"},
    {"keypad times", TERMKEY_SYM_KPMULT, SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply"},
    {"keypad divide", TERMKEY_SYM_KPDIV, SDL_SCANCODE_KP_DIVIDE, "NumpadDivide"},
    {"keypad equals", TERMKEY_SYM_KPEQUALS, SDL_SCANCODE_KP_EQUALS, "NumpadEqual"},
    {"Enter", TERMKEY_SYM_ENTER, SDL_SCANCODE_RETURN, "Enter"},
    {"Escape", TERMKEY_SYM_ESCAPE, SDL_SCANCODE_ESCAPE, "Escape"},
    {"Backspace", TERMKEY_SYM_BACKSPACE, SDL_SCANCODE_BACKSPACE, "Backspace"},
    {"Tab", TERMKEY_SYM_TAB, SDL_SCANCODE_TAB, "Tab"},
    {"space", TERMKEY_SYM_SPACE, SDL_SCANCODE_SPACE, "Space"},
};

std::string Describe(const std::optional<PcKey>& key) {
  return key ? std::to_string(key->code) + "/" + std::to_string(key->scan) : "nothing";
}

// The page leaves to the browser its ways to move the focus, go back, switch
// tabs and zoom.
bool BrowsersOwn(std::string_view page, bool ctrl, bool alt) {
  if (page == "Tab") return true;
  if (alt && !ctrl) return page == "ArrowLeft" || page == "ArrowRight" || page == "Home";
  return ctrl && !alt &&
         (page == "PageUp" || page == "PageDown" || page == "Numpad0" || page == "NumpadAdd" ||
          page == "NumpadSubtract");
}

TEST(KeysAgreeTest, TheTerminalTheWindowAndThePageGiveOneCodeForEachKeyAndModifiers) {
  for (const AllNames& k : kKeys) {
    for (int mods = 0; mods < 8; ++mods) {
      const bool shift = mods & 1, ctrl = mods & 2, alt = mods & 4;
      // Window-only: Alt+Enter is full screen there.
      if (alt && !ctrl && (k.window == SDL_SCANCODE_RETURN || k.window == SDL_SCANCODE_KP_ENTER)) continue;
      TermKeyKey terminal{};
      terminal.type = TERMKEY_TYPE_KEYSYM;
      terminal.code.sym = k.terminal;
      terminal.modifiers = (shift ? TERMKEY_KEYMOD_SHIFT : 0) | (ctrl ? TERMKEY_KEYMOD_CTRL : 0) |
                           (alt ? TERMKEY_KEYMOD_ALT : 0);
      const std::uint16_t window_mods = static_cast<std::uint16_t>(
          (shift ? KMOD_LSHIFT : 0) | (ctrl ? KMOD_LCTRL : 0) | (alt ? KMOD_LALT : 0));
      const WindowKey window = MapWindowKey(k.window, SDL_GetKeyFromScancode(k.window), window_mods);
      const std::optional<PcKey> from_window =
          window.kind == WindowKey::Kind::kKey ? std::optional(window.key) : std::nullopt;
      const std::string with =
          std::string(k.name) + (shift ? " +Shift" : "") + (ctrl ? " +Ctrl" : "") + (alt ? " +Alt" : "");
      EXPECT_EQ(Describe(MapKey(terminal)), Describe(from_window)) << with;
      if (BrowsersOwn(k.page, ctrl, alt)) continue;
      PageModifiers page_mods;
      page_mods.shift = shift;
      page_mods.ctrl = ctrl;
      page_mods.alt = alt;
      const PageKey page = MapPageKey(k.page, "", page_mods);
      EXPECT_EQ(Describe(from_window),
                Describe(page.kind == PageKey::Kind::kKey ? std::optional(page.key) : std::nullopt))
          << with << " in the page";
    }
  }
}

TEST(KeysAgreeTest, FunctionKeysAgree) {
  for (int number = 1; number <= 12; ++number) {
    for (int mods = 0; mods < 8; ++mods) {
      const bool shift = mods & 1, ctrl = mods & 2, alt = mods & 4;
      TermKeyKey terminal{};
      terminal.type = TERMKEY_TYPE_FUNCTION;
      terminal.code.number = number;
      terminal.modifiers = (shift ? TERMKEY_KEYMOD_SHIFT : 0) | (ctrl ? TERMKEY_KEYMOD_CTRL : 0) |
                           (alt ? TERMKEY_KEYMOD_ALT : 0);
      const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + number - 1);
      const std::uint16_t window_mods = static_cast<std::uint16_t>(
          (shift ? KMOD_LSHIFT : 0) | (ctrl ? KMOD_LCTRL : 0) | (alt ? KMOD_LALT : 0));
      const WindowKey window = MapWindowKey(scancode, SDL_GetKeyFromScancode(scancode), window_mods);
      EXPECT_EQ(Describe(MapKey(terminal)), Describe(window.key)) << "F" << number << " mods " << mods;
      // The page leaves F5 (reload, with Shift or Ctrl too), and plain F11
      // (full screen) and F12 (the tools) to the browser.
      if ((number == 5 && !alt) || ((number == 11 || number == 12) && mods == 0)) continue;
      PageModifiers page_mods;
      page_mods.shift = shift;
      page_mods.ctrl = ctrl;
      page_mods.alt = alt;
      const PageKey page = MapPageKey("F" + std::to_string(number), "", page_mods);
      EXPECT_EQ(Describe(window.key), Describe(page.key))
          << "F" << number << " mods " << mods << " in the page";
    }
  }
}

}  // namespace
}  // namespace platform
