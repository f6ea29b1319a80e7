/*
 * Checks how MapPageKey turns a browser's key press into a PC key, an action of the page, or
 * nothing, which leaves the press to the browser. A press is given as the browser reports it: the
 * code of the physical key, the character or name it produces, and the modifiers. Small helpers
 * build the expected keys and the modifiers, so a table row reads as one line.
 */
#include "platform/web/web_key_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::web {
namespace {

using Kind = PageKey::Kind;

// A PC key has either a character code or a scan code. Char leaves the scan at 0 and Scan leaves
// the code at 0, as an extended key has it.
PageKey Char(std::uint8_t c) { return PageKey{Kind::kKey, pc::PcKey{c, 0}}; }
PageKey Scan(std::uint8_t s) { return PageKey{Kind::kKey, pc::PcKey{0, s}}; }
// A default PageKey means the press is not taken, so the browser's own shortcuts depend on the
// default kind staying that one.
constexpr PageKey kBrowser{};
constexpr PageKey kBreak{Kind::kBreak};
constexpr PageKey kFullScreen{Kind::kToggleFullScreen};

// One capital letter stands for each modifier, in any order: "CAG" sets ctrl, alt and alt_graph
// and leaves the others false. Letters it does not know are ignored, so a typing slip in a row
// goes unnoticed.
PageModifiers Mods(std::string_view which) {
  PageModifiers m;
  m.shift = which.find('S') != std::string_view::npos;
  m.ctrl = which.find('C') != std::string_view::npos;
  m.alt = which.find('A') != std::string_view::npos;
  m.alt_graph = which.find('G') != std::string_view::npos;
  m.meta = which.find('M') != std::string_view::npos;
  m.num_lock = which.find('N') != std::string_view::npos;
  return m;
}

// Gives the numbers of a key as text, so that a failed row prints something readable: Scan(72)
// ends in ":0/72" and Char('q') in ":113/0".
std::string Describe(const PageKey& key) {
  return std::to_string(static_cast<int>(key.kind)) + ":" + std::to_string(key.key.code) + "/" +
         std::to_string(key.key.scan);
}

TEST(PageKeysTest, KeyPressesGiveThePcCodesOrStayTheBrowsers) {
  struct Case {
    std::string name;
    std::string_view code, key, mods;
    PageKey expected;
  };
  // The rows show when the code counts and when the character does. Alt+X on a Cyrillic layout
  // goes by KeyX, while typed text goes by the character, turned from UTF-8 to the PC's set: C3 A9
  // becomes 0x82. AltGr arrives with ctrl and alt set as well and must still type its character.
  const std::vector<Case> cases = {
      {"Up", "ArrowUp", "ArrowUp", "", Scan(72)},
      {"Page Down", "PageDown", "PageDown", "", Scan(81)},
      {"Ctrl+Left", "ArrowLeft", "ArrowLeft", "C", Scan(115)},
      {"keypad 8, Num Lock off", "Numpad8", "ArrowUp", "", Scan(72)},
      {"keypad 8, Num Lock on", "Numpad8", "8", "N", Char('8')},
      {"keypad 8, Num Lock on, Shift", "Numpad8", "ArrowUp", "NS", Scan(72)},
      {"Enter", "Enter", "Enter", "", Char(13)},
      {"keypad Enter", "NumpadEnter", "Enter", "", Char(13)},
      {"Escape", "Escape", "Escape", "", Char(27)},
      {"space", "Space", " ", "", Char(' ')},
      {"F1", "F1", "F1", "", Scan(59)},
      {"Alt+F10, the menu's way out", "F10", "F10", "A", Scan(113)},
      {"q", "KeyQ", "q", "", Char('q')},
      {"Shift+Q", "KeyQ", "Q", "S", Char('Q')},
      {"a letter of the layout", "Semicolon", "\xC3\xA9", "", Char(0x82)},
      {"AltGr types its character", "KeyQ", "@", "CAG", Char('@')},
      {"a character the PC lacks", "KeyE", "\xE2\x82\xAC", "G", kBrowser},
      {"Ctrl+A", "KeyA", "a", "C", Char(1)},
      {"Alt+X on a layout of other letters", "KeyX", "\xD1\x87", "A", Scan(45)},
      {"Ctrl-C copies in a browser", "KeyC", "c", "C", PageKey{Kind::kCopyScreen}},
      {"Ctrl+Shift+C likewise", "KeyC", "C", "CS", PageKey{Kind::kCopyScreen}},
      {"Ctrl+Break", "Pause", "Cancel", "C", kBreak},
      {"Alt+Enter", "Enter", "Enter", "A", kFullScreen},
      {"Alt+keypad Enter", "NumpadEnter", "Enter", "A", kFullScreen},
      // The browser's own.
      {"Tab moves the focus", "Tab", "Tab", "", kBrowser},
      {"Shift+Tab", "Tab", "Tab", "S", kBrowser},
      {"F5 reloads", "F5", "F5", "", kBrowser},
      {"Ctrl+R reloads", "KeyR", "r", "C", kBrowser},
      {"Ctrl+Shift+R", "KeyR", "R", "CS", kBrowser},
      {"Ctrl+W closes the tab", "KeyW", "w", "C", kBrowser},
      {"Ctrl+L, the address", "KeyL", "l", "C", kBrowser},
      {"Ctrl+Shift+I, the tools", "KeyI", "I", "CS", kBrowser},
      {"Ctrl+Page Down, the next tab", "PageDown", "PageDown", "C", kBrowser},
      {"Ctrl+minus zooms", "Minus", "-", "C", kBrowser},
      {"Alt+Left goes back", "ArrowLeft", "ArrowLeft", "A", kBrowser},
      {"F11, the browser's full screen", "F11", "F11", "", kBrowser},
      {"the system's key", "KeyQ", "q", "M", kBrowser},
      {"Shift alone", "ShiftLeft", "Shift", "S", kBrowser},
      {"a dead key", "BracketLeft", "Dead", "", kBrowser},
      {"a key the PC has not", "AudioVolumeUp", "AudioVolumeUp", "", kBrowser},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(MapPageKey(c.code, c.key, Mods(c.mods))), Describe(c.expected)) << c.name;
  }
}

// With no character to go by, the code alone must be enough to find the key.
TEST(PageKeysTest, TheTouchKeysNameOnlyTheirKey) {
  // The page's touch bar sends the code and no character.
  EXPECT_EQ(MapPageKey("ArrowDown", "", {}), Scan(80));
  EXPECT_EQ(MapPageKey("Escape", "", {}), Char(27));
  EXPECT_EQ(MapPageKey("PageUp", "", {}), Scan(73));
}

}  // namespace
}  // namespace platform::web
