// The restore that a signal handler writes may follow a frame cut at any
// byte: inside an escape sequence, inside a glyph's UTF-8 bytes, inside
// synchronized output. Whatever the cut, the user gets the main screen back
// clean, with what is written next standing as written.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/full_screen.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/restore_sequence.h"
#include "tests/platform/terminal/vterm_screen.h"

namespace platform::terminal {
namespace {

using testing::VtScreen;

TEST(EmergencyRestore, GivesTheMainScreenBackFromAnyCutOfAFrame) {
  // In a terminal's palette mode the frame carries OSC 4 strings too.
  for (ColourMode mode : {ColourMode::kTrueColour, ColourMode::kTerminalPalette}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Presenter presenter(mode, TerminalSize{80, 25});
    pc::ScreenModel screen;
    pc::VgaDac dac;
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
    dac.entries[pc::kAttributeMap[1]] = pc::Rgb6{10, 20, 30};
    dac.entries[pc::kAttributeMap[9]] = pc::Rgb6{40, 50, 60};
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

// The keypad's normal mode and the palette's restore, as handed in, follow
// the screen's bytes in the ordinary restore and in the one after a fault,
// each kept when the other changes; a piece too long is refused whole.
TEST(RestoreSequence, CarriesTheKeypadAndPaletteHandedIn) {
  terminal::RestoreSequence restore;
  EXPECT_EQ(restore.Keypad(), terminal::kKeypadNormalMode) << "xterm's rmkx until told otherwise";
  const std::string screen(restore.Ordinary().substr(0, restore.Ordinary().size() - restore.Keypad().size()));
  ASSERT_TRUE(screen.ends_with("\x1b[?1049l"));

  const std::string rmkx = "\x1b[?1l\x1b[?66l";  // a keypad string of some terminal's terminfo
  const std::string palette = "\x1b]4;1;rgb:0000/0000/aaaa\x1b\\";
  ASSERT_TRUE(restore.SetPalette(palette));
  ASSERT_TRUE(restore.SetKeypad(rmkx));
  EXPECT_EQ(restore.Keypad(), rmkx);
  EXPECT_EQ(restore.Ordinary(), screen + rmkx + palette);
  EXPECT_TRUE(restore.AfterAFault().ends_with(restore.Ordinary()));
  EXPECT_GT(restore.AfterAFault().size(), restore.Ordinary().size()) << "what ends a cut frame leads";

  EXPECT_FALSE(restore.SetKeypad(std::string(terminal::RestoreSequence::kMaxKeypad + 1, 'k')));
  EXPECT_FALSE(restore.SetPalette(std::string(terminal::RestoreSequence::kMaxPalette + 1, 'p')));
  EXPECT_EQ(restore.Ordinary(), screen + rmkx + palette);
  ASSERT_TRUE(restore.SetPalette(""));
  EXPECT_EQ(restore.Ordinary(), screen + rmkx) << "a palette never changed gives nothing back";
}

}  // namespace
}  // namespace platform::terminal
