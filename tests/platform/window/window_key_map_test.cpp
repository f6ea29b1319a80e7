/*
 * Checks the two halves of the window's keyboard input. MapWindowKey takes a key press with SDL's
 * scancode, keycode and modifier bits, and gives a PC key, a break, a full-screen switch, nothing,
 * or the answer that the character will come as text. MapWindowText then turns such UTF-8 text
 * into PC characters, so a typed letter is expected from one of the two and not from both.
 */
#include "platform/window/window_key_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::window {
namespace {

using Kind = WindowKey::Kind;

WindowKey Char(std::uint8_t c) { return WindowKey{Kind::kKey, pc::PcKey{c, 0}}; }
WindowKey Scan(std::uint8_t s) { return WindowKey{Kind::kKey, pc::PcKey{0, s}}; }
// The press itself yields no key here: its character is left to the text that SDL sends after it.
// Returning a key as well would type the letter twice.
constexpr WindowKey kText{Kind::kText};
constexpr WindowKey kNothing{};

// Some rows give neighbours that differ in one modifier only, to fix where a rule ends. Left Alt
// with Q is the extended key 16, while right Alt with Q is AltGr and types. For the switch to full
// screen right Alt counts as Alt too.
TEST(WindowKeysTest, KeyPressesGiveThePcCodes) {
  struct Case {
    std::string name;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    std::uint16_t mod;
    WindowKey expected;
  };
  // Shift reverses Num Lock on the keypad, so 8 with both is Up (72) and 2 with Shift alone is the
  // digit. For Ctrl with a letter the keycode decides, not the place of the key: scancode Q with
  // keycode a gives 1, as Ctrl+A does. Where the PC has no code for a combination, such as
  // Ctrl+Up, the row expects kNothing rather than the plain key.
  const std::vector<Case> cases = {
      {"Up", SDL_SCANCODE_UP, SDLK_UP, 0, Scan(72)},
      {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, 0, Scan(80)},
      {"Shift+Down is Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LSHIFT, Scan(80)},
      {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, Scan(81)},
      {"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, Scan(115)},
      {"Ctrl+Up gives nothing", SDL_SCANCODE_UP, SDLK_UP, KMOD_LCTRL, kNothing},
      {"Alt+Home gives nothing", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LALT, kNothing},
      {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, Char(13)},
      {"Ctrl+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RCTRL, Char(10)},
      {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, Char(27)},
      {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, Char(8)},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 0, Char(9)},
      {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, Scan(15)},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, Scan(59)},
      {"F10", SDL_SCANCODE_F10, SDLK_F10, 0, Scan(68)},
      {"Alt+F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_LALT, Scan(113)},
      {"Shift+F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_RSHIFT, Scan(136)},
      // Characters come as text, so that the layout decides them.
      {"q", SDL_SCANCODE_Q, SDLK_q, 0, kText},
      {"Shift+q", SDL_SCANCODE_Q, SDLK_q, KMOD_LSHIFT, kText},
      {"Right Alt (AltGr) types", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, kText},
      {"Alt+Q", SDL_SCANCODE_Q, SDLK_q, KMOD_LALT, Scan(16)},
      {"Alt+1", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, Scan(120)},
      {"Ctrl+A", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, Char(1)},
      {"Ctrl+A on a layout with A elsewhere", SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, Char(1)},
      // Ctrl-Break: Ctrl+Pause, and Ctrl-C as the terminal has it.
      {"Ctrl+Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, WindowKey{Kind::kBreak}},
      {"Ctrl+C", SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL, WindowKey{Kind::kBreak}},
      {"Pause alone", SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0, kNothing},
      {"Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, WindowKey{Kind::kToggleFullScreen}},
      {"Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT,
       WindowKey{Kind::kToggleFullScreen}},
      {"Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, kNothing},
      // The keypad: digits with Num Lock on, the grey keys with it off, Shift turning it round.
      {"keypad 8, Num Lock on", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, Char('8')},
      {"keypad 8, Num Lock off", SDL_SCANCODE_KP_8, SDLK_KP_8, 0, Scan(72)},
      {"Shift+keypad 8, Num Lock on", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT, Scan(72)},
      {"Shift+keypad 2, Num Lock off", SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_LSHIFT, Char('2')},
      {"keypad 3, Num Lock off", SDL_SCANCODE_KP_3, SDLK_KP_3, 0, Scan(81)},
      {"keypad point, Num Lock off", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0, Scan(83)},
      {"keypad point, Num Lock on", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, Char('.')},
      {"keypad 5, Num Lock off", SDL_SCANCODE_KP_5, SDLK_KP_5, 0, kNothing},
      {"keypad 5, Num Lock on", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM, Char('5')},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, Char(13)},
      {"keypad plus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0, Char('+')},
      {"Ctrl+Shift+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL | KMOD_LSHIFT, Char(10)},
      {"keypad equals", SDL_SCANCODE_KP_EQUALS, SDLK_KP_EQUALS, 0, Char('=')},
      {"keypad comma, Num Lock off", SDL_SCANCODE_KP_COMMA, SDLK_KP_COMMA, 0, Scan(83)},
  };
  for (const Case& c : cases) EXPECT_EQ(MapWindowKey(c.scancode, c.keycode, c.mod), c.expected) << c.name;
}

// One text may hold several characters, and each gives a key in the order typed. A character the
// PC lacks gives no key at all, not a substitute.
TEST(WindowKeysTest, TextGivesCp437Characters) {
  EXPECT_EQ(MapWindowText("qQ"), (std::vector<pc::PcKey>{{'q', 0}, {'Q', 0}}));
  EXPECT_EQ(MapWindowText("\u00E9"), (std::vector<pc::PcKey>{{0x82, 0}}));  // e acute
  EXPECT_EQ(MapWindowText("\u2591"), (std::vector<pc::PcKey>{{0xB0, 0}}));  // light shade
  EXPECT_TRUE(MapWindowText("\u20AC").empty());                             // the euro: not on the PC
  // The literal is split because a hex escape takes every hex digit that follows, and "a" is one.
  // The letter after the broken byte must survive, so decoding has to go on past an error.
  EXPECT_EQ(MapWindowText("\xFF"
                          "a"),
            (std::vector<pc::PcKey>{{'a', 0}}));   // a broken byte is dropped
  // These are the first two of the three bytes of the light shade above, E2 96 91. An unfinished
  // character at the end gives nothing.
  EXPECT_TRUE(MapWindowText("\xE2\x96").empty());  // cut short
}

}  // namespace
}  // namespace platform::window
