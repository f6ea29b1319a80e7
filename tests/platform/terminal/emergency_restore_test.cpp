// The restore that a signal handler writes may follow a frame cut at any
// byte: inside an escape sequence, inside a glyph's UTF-8 bytes, inside
// synchronized output. Whatever the cut, the user gets the main screen back
// clean, with what is written next standing as written.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/full_screen.h"
#include "platform/terminal/presenter.h"
#include "tests/platform/terminal/vterm_screen.h"

namespace platform {
namespace {

using testing::VtScreen;

TEST(EmergencyRestore, GivesTheMainScreenBackFromAnyCutOfAFrame) {
  // In a terminal's palette mode the frame carries OSC 4 strings too.
  for (ColourMode mode : {ColourMode::kTrueColour, ColourMode::kTerminalPalette}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Presenter presenter(mode, TerminalSize{80, 25});
    ScreenModel screen;
    VgaDac dac;
    const std::string first = presenter.Frame(screen, dac);
    // Letters and box glyphs (three UTF-8 bytes each) in runs of new
    // colours: a short frame of escape sequences and multi-byte glyphs.
    screen.MoveCursor(10, 5);
    for (std::uint8_t colour = 1; colour <= 3; ++colour) {
      screen.SetForeground(static_cast<std::uint8_t>(colour + 8));
      screen.SetBackground(colour);
      for (std::uint8_t glyph :
           {std::uint8_t{'A'}, std::uint8_t{0xC9}, std::uint8_t{'B'}, std::uint8_t{0xDB}}) {
        screen.WriteChar(glyph);
      }
    }
    dac.entries[kAttributeMap[1]] = Rgb6{10, 20, 30};
    dac.entries[kAttributeMap[9]] = Rgb6{40, 50, 60};
    const std::string second = presenter.Frame(screen, dac);
    ASSERT_GT(second.size(), 40u);
    for (std::size_t cut = 0; cut <= second.size(); ++cut) {
      VtScreen vt(80, 25);
      vt.Feed("\x1b[?1049h");
      vt.Feed(first);
      vt.Feed(second.substr(0, cut));
      vt.Feed(terminal::EmergencyRestore());
      vt.Feed("^C\r\n");
      EXPECT_FALSE(vt.alternate_screen) << "cut at byte " << cut;
      EXPECT_TRUE(vt.cursor_visible) << "cut at byte " << cut;
      EXPECT_EQ(vt.RowText(1), "^C") << "cut at byte " << cut << ": nothing of the cut frame shows";
      const testing::VtCell caret = vt.At(1, 1);
      EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&caret.foreground)) << "cut at byte " << cut;
      EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&caret.background)) << "cut at byte " << cut;
      for (int row = 2; row <= 25; ++row) EXPECT_EQ(vt.RowText(row), "") << "cut at byte " << cut;
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace platform
