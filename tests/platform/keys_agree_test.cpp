// The terminal, the window and the page name their keys each in their own
// terms; the PC code behind a key must be the same in all three, with every
// modifier.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/terminal_key_map.h"
#include "platform/web/web_key_map.h"
#include "platform/window/window_key_map.h"

namespace platform::pc {
namespace {

// One key under its three names. The columns of a row must mean the same physical key, because
// each goes through its own mapper and the results are compared; `name` serves only the failure
// messages.
struct AllNames {
  const char* name;
  PcNamedKey terminal;  // as the terminal's key decoder names it
  SDL_Scancode window;
  std::string_view page;  // the browser's code
};

// The keypad as a terminal sends it by name, which it does with Num Lock off.
const AllNames kKeys[] = {
    {"Up", PcNamedKey::kUp, SDL_SCANCODE_UP, "ArrowUp"},
    {"Down", PcNamedKey::kDown, SDL_SCANCODE_DOWN, "ArrowDown"},
    {"Left", PcNamedKey::kLeft, SDL_SCANCODE_LEFT, "ArrowLeft"},
    {"Right", PcNamedKey::kRight, SDL_SCANCODE_RIGHT, "ArrowRight"},
    {"Home", PcNamedKey::kHome, SDL_SCANCODE_HOME, "Home"},
    {"End", PcNamedKey::kEnd, SDL_SCANCODE_END, "End"},
    {"Page Up", PcNamedKey::kPageUp, SDL_SCANCODE_PAGEUP, "PageUp"},
    {"Page Down", PcNamedKey::kPageDown, SDL_SCANCODE_PAGEDOWN, "PageDown"},
    {"Insert", PcNamedKey::kInsert, SDL_SCANCODE_INSERT, "Insert"},
    {"Delete", PcNamedKey::kDelete, SDL_SCANCODE_DELETE, "Delete"},
    {"keypad 0", PcNamedKey::kPad0, SDL_SCANCODE_KP_0, "Numpad0"},
    {"keypad 1", PcNamedKey::kPad1, SDL_SCANCODE_KP_1, "Numpad1"},
    {"keypad 2", PcNamedKey::kPad2, SDL_SCANCODE_KP_2, "Numpad2"},
    {"keypad 3", PcNamedKey::kPad3, SDL_SCANCODE_KP_3, "Numpad3"},
    {"keypad 4", PcNamedKey::kPad4, SDL_SCANCODE_KP_4, "Numpad4"},
    {"keypad 5", PcNamedKey::kPad5, SDL_SCANCODE_KP_5, "Numpad5"},
    {"keypad 6", PcNamedKey::kPad6, SDL_SCANCODE_KP_6, "Numpad6"},
    {"keypad 7", PcNamedKey::kPad7, SDL_SCANCODE_KP_7, "Numpad7"},
    {"keypad 8", PcNamedKey::kPad8, SDL_SCANCODE_KP_8, "Numpad8"},
    {"keypad 9", PcNamedKey::kPad9, SDL_SCANCODE_KP_9, "Numpad9"},
    {"keypad point", PcNamedKey::kPadPoint, SDL_SCANCODE_KP_PERIOD, "NumpadDecimal"},
    {"keypad comma", PcNamedKey::kPadComma, SDL_SCANCODE_KP_COMMA, "NumpadComma"},
    {"keypad Enter", PcNamedKey::kPadEnter, SDL_SCANCODE_KP_ENTER, "NumpadEnter"},
    {"keypad plus", PcNamedKey::kPadPlus, SDL_SCANCODE_KP_PLUS, "NumpadAdd"},
    {"keypad minus", PcNamedKey::kPadMinus, SDL_SCANCODE_KP_MINUS, "NumpadSubtract"},
    {"keypad times", PcNamedKey::kPadMultiply, SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply"},
    {"keypad divide", PcNamedKey::kPadDivide, SDL_SCANCODE_KP_DIVIDE, "NumpadDivide"},
    {"keypad equals", PcNamedKey::kPadEquals, SDL_SCANCODE_KP_EQUALS, "NumpadEqual"},
    {"Enter", PcNamedKey::kEnter, SDL_SCANCODE_RETURN, "Enter"},
    {"Escape", PcNamedKey::kEscape, SDL_SCANCODE_ESCAPE, "Escape"},
    {"Backspace", PcNamedKey::kBackspace, SDL_SCANCODE_BACKSPACE, "Backspace"},
    {"Tab", PcNamedKey::kTab, SDL_SCANCODE_TAB, "Tab"},
    {"space", PcNamedKey::kSpace, SDL_SCANCODE_SPACE, "Space"},
};

// Turns a mapping into text that EXPECT_EQ can both compare and print: code 0 with scan 72 becomes
// "0/72". An empty optional becomes "nothing", so two mappers that both ignore a key count as
// agreeing.
std::string Describe(const std::optional<PcKey>& key) {
  return key ? std::to_string(key->code) + "/" + std::to_string(key->scan) : "nothing";
}

// The page leaves to the browser its ways to move the focus, go back, switch
// tabs and zoom.
bool BrowsersOwn(std::string_view page, bool ctrl, bool alt) {
  // Tab stays with the browser whatever the modifiers. With Ctrl and Alt held together neither of
  // the later tests holds, so Tab is then the only key left out. Shift is no parameter because it
  // changes none of the answers.
  if (page == "Tab") return true;
  if (alt && !ctrl) return page == "ArrowLeft" || page == "ArrowRight" || page == "Home";
  return ctrl && !alt &&
         (page == "PageUp" || page == "PageDown" || page == "Numpad0" || page == "NumpadAdd" ||
          page == "NumpadSubtract");
}

web::PageModifiers PageMods(bool shift, bool ctrl, bool alt) {
  web::PageModifiers m;
  m.shift = shift;
  m.ctrl = ctrl;
  m.alt = alt;
  return m;
}

TEST(KeysAgreeTest, TheTerminalTheWindowAndThePageGiveOneCodeForEachKeyAndModifiers) {
  for (const AllNames& k : kKeys) {
    // The three low bits of `mods` stand for Shift, Ctrl and Alt, so 0 to 7 runs through every
    // combination; 5, for example, is Shift+Alt.
    for (int mods = 0; mods < 8; ++mods) {
      const bool shift = mods & 1, ctrl = mods & 2, alt = mods & 4;
      // Window-only: Alt+Enter is full screen there.
      if (alt && !ctrl && (k.window == SDL_SCANCODE_RETURN || k.window == SDL_SCANCODE_KP_ENTER)) continue;
      // Enter is skipped above only for Alt without Ctrl, so Ctrl+Alt+Enter still gets here and is
      // compared.
      const terminal::TerminalKey terminal =
          terminal::TerminalKey::Named(k.terminal, PcModifiers{shift, ctrl, alt});
      // The left-hand modifier keys stand for both sides. Shift+Alt, for example, gives
      // KMOD_LSHIFT | KMOD_LALT.
      const std::uint16_t window_mods = static_cast<std::uint16_t>(
          (shift ? KMOD_LSHIFT : 0) | (ctrl ? KMOD_LCTRL : 0) | (alt ? KMOD_LALT : 0));
      // The window's mapper wants the scancode and SDL's key code as well; the second is looked up
      // from the first, so the table needs no column for it.
      const window::WindowKey window =
          window::MapWindowKey(k.window, SDL_GetKeyFromScancode(k.window), window_mods);
      // The window's mapper can answer with something other than a key, and `key` counts only when
      // the kind is kKey. The other kinds become an empty optional, the form in which the
      // terminal's mapper reports no key.
      const std::optional<PcKey> from_window =
          window.kind == window::WindowKey::Kind::kKey ? std::optional(window.key) : std::nullopt;
      const std::string with =
          std::string(k.name) + (shift ? " +Shift" : "") + (ctrl ? " +Ctrl" : "") + (alt ? " +Alt" : "");
      // The terminal is compared with the window and then the window with the page, so agreement
      // of all three follows. This check stands before the browser's exceptions, so the keys a
      // browser keeps are still compared here.
      EXPECT_EQ(Describe(terminal::MapKey(terminal)), Describe(from_window)) << with;
      if (BrowsersOwn(k.page, ctrl, alt)) continue;
      const web::PageKey page = web::MapPageKey(k.page, "", PageMods(shift, ctrl, alt));
      EXPECT_EQ(Describe(from_window),
                Describe(page.kind == web::PageKey::Kind::kKey ? std::optional(page.key) : std::nullopt))
          << with << " in the page";
    }
  }
}

TEST(KeysAgreeTest, FunctionKeysAgree) {
  for (int number = 1; number <= 12; ++number) {
    for (int mods = 0; mods < 8; ++mods) {
      const bool shift = mods & 1, ctrl = mods & 2, alt = mods & 4;
      const terminal::TerminalKey terminal =
          terminal::TerminalKey::Function(number, PcModifiers{shift, ctrl, alt});
      // SDL numbers F1 to F12 in one run, so 12 gives SDL_SCANCODE_F1 + 11, which is F12. F13 does
      // not follow on from there, so this sum would not serve for higher numbers.
      const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + number - 1);
      const std::uint16_t window_mods = static_cast<std::uint16_t>(
          (shift ? KMOD_LSHIFT : 0) | (ctrl ? KMOD_LCTRL : 0) | (alt ? KMOD_LALT : 0));
      const window::WindowKey window =
          window::MapWindowKey(scancode, SDL_GetKeyFromScancode(scancode), window_mods);
      // The window's key is taken without a look at its kind, so its side never reads "nothing". A
      // function key that the terminal's mapper leaves out therefore fails here, with any
      // modifiers.
      EXPECT_EQ(Describe(terminal::MapKey(terminal)), Describe(window.key))
          << "F" << number << " mods " << mods;
      // The page leaves F5 (reload, with Shift or Ctrl too), and plain F11
      // (full screen) and F12 (the tools) to the browser.
      if ((number == 5 && !alt) || ((number == 11 || number == 12) && mods == 0)) continue;
      // F5 with Alt gets here, and so do F11 and F12 with at least one modifier. F5 with mods 3
      // (Shift+Ctrl) was skipped above, while mods 5 (Shift+Alt) is compared.
      const web::PageKey page = web::MapPageKey("F" + std::to_string(number), "", PageMods(shift, ctrl, alt));
      EXPECT_EQ(Describe(window.key), Describe(page.key))
          << "F" << number << " mods " << mods << " in the page";
    }
  }
}

}  // namespace
}  // namespace platform::pc
