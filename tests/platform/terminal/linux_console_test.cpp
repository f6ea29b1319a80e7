// The presenter's output for the Linux console, replayed through a model of
// the console's documented rules (console_codes(4)): ESC ] P n rrggbb sets
// palette entry n, the VGA's colour n; SGR 30-37 and 40-47 pick the colours
// in ANSI order, which the console maps to the VGA's; SGR 1 brightens the
// foreground until SGR 22 or 0, and so does SGR 90-97, which never ends it.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/pc/vga_dac.h"
#include "platform/terminal/presenter.h"

namespace platform::terminal {
namespace {

// Cursor, colours and bold live on between Feed calls, as on a real console, so frames must be fed
// in the order the presenter made them. Glyphs move the cursor but are not kept: At answers about
// colours alone.
class ConsoleModel {
 public:
  struct Shown {
    pc::Rgb8 foreground{};
    pc::Rgb8 background{};
  };

  void Feed(const std::string& bytes) {
    // Every branch moves i past what it took, so Osc and Csi must return the index after their
    // sequence.
    for (std::size_t i = 0; i < bytes.size();) {
      const auto c = static_cast<std::uint8_t>(bytes[i]);
      if (c == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == ']') {
        i = Osc(bytes, i + 2);
      } else if (c == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        i = Csi(bytes, i + 2);
      } else if (c >= 0x80 && c < 0xC0) {
        ++i;  // a UTF-8 continuation byte: the glyph was counted at its lead
      } else {
        // An ASCII byte or a UTF-8 lead byte stands for one column: U+2500 is E2 94 80, of which
        // E2 is put and 94 and 80 are skipped.
        Put();
        ++i;
      }
    }
  }

  // A cell keeps its palette entries: setting an entry recolours what shows it.
  Shown At(int column, int row) const {
    // Column and row count from 1, cells_ from 0 row by row: (1, 1) is cell 0 and (80, 25) is 24 *
    // 80 + 79 = 1999.
    const Entries& cell = cells_[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
    return Shown{palette_[static_cast<std::size_t>(cell.foreground)],
                 palette_[static_cast<std::size_t>(cell.background)]};
  }

 private:
  std::size_t Osc(const std::string& bytes, std::size_t i) {
    if (bytes[i] == 'P') {  // ESC ] P n rr gg bb
      // Digits are read one at a time because the sequence has neither separators nor a
      // terminator; std::stoi throws on anything but a hex digit, which fails the test. For
      // P6aa5500, n is 6 and red is 10 * 16 + 10 = 170.
      const auto hex = [&](std::size_t at) { return std::stoi(bytes.substr(at, 1), nullptr, 16); };
      const int n = hex(i + 1);
      palette_[static_cast<std::size_t>(n)] =
          pc::Rgb8{static_cast<std::uint8_t>(hex(i + 2) * 16 + hex(i + 3)),
                   static_cast<std::uint8_t>(hex(i + 4) * 16 + hex(i + 5)),
                   static_cast<std::uint8_t>(hex(i + 6) * 16 + hex(i + 7))};
      return i + 8;
    }
    ADD_FAILURE() << "an OSC the console does not know: " << bytes.substr(i, 8);
    return i + 1;
  }

  std::size_t Csi(const std::string& bytes, std::size_t i) {
    // Starting with one zero makes ESC [ m the same as SGR 0 and ESC [ H a move to 1, 1.
    std::vector<int> params{0};
    bool is_private = false;
    for (; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '?')
        is_private = true;
      else if (c >= '0' && c <= '9')
        params.back() = params.back() * 10 + (c - '0');
      else if (c == ';')
        params.push_back(0);
      else
        break;
    }
    // If the bytes end inside the sequence this reads the string's closing null, which matches no
    // command, and the returned index ends Feed's loop.
    const char final_byte = bytes[i];
    if (is_private) return i + 1;
    if (final_byte == 'm') {
      for (int p : params) Sgr(p);
    } else if (final_byte == 'H') {
      row_ = params[0] == 0 ? 1 : params[0];
      column_ = params.size() > 1 && params[1] != 0 ? params[1] : 1;
    } else if (final_byte == 'C') {
      column_ += params[0] == 0 ? 1 : params[0];
    } else if (final_byte == 'D') {
      column_ -= params[0] == 0 ? 1 : params[0];
    }
    return i + 1;
  }

  void Sgr(int p) {
    if (p == 0) {
      foreground_ = 7, background_ = 0, bold_ = false;
    } else if (p == 1) {
      bold_ = true;
    } else if (p == 22) {
      bold_ = false;
    } else if (p >= 30 && p <= 37) {
      foreground_ = p - 30;
    } else if (p >= 40 && p <= 47) {
      background_ = p - 40;
    } else if (p >= 90 && p <= 97) {
      // Brightness is kept in bold_ and not in the colour number, so 93 followed by 33 still shows
      // VGA colour 14, not 6.
      foreground_ = p - 90, bold_ = true;
    }
  }

  void Put() {
    // ANSI's colour numbers to the VGA's.
    constexpr std::array<int, 8> kVga = {0, 4, 2, 6, 1, 5, 3, 7};
    const int fg = kVga[static_cast<std::size_t>(foreground_)] | (bold_ ? 8 : 0);
    // A glyph outside the 80 by 25 cells is dropped but still moves the cursor, and nothing wraps,
    // so a frame has to move to a new row itself.
    if (column_ >= 1 && column_ <= 80 && row_ >= 1 && row_ <= 25) {
      cells_[static_cast<std::size_t>((row_ - 1) * 80 + column_ - 1)] =
          Entries{fg, kVga[static_cast<std::size_t>(background_)]};
    }
    ++column_;
  }

  std::array<pc::Rgb8, 16> palette_{};
  struct Entries {
    int foreground = 7;
    int background = 0;
  };
  std::array<Entries, 80 * 25> cells_{};
  int column_ = 1, row_ = 1, foreground_ = 7, background_ = 0;
  bool bold_ = false;
};

pc::ScreenModel EveryAttribute() {
  pc::ScreenModel screen;
  // 5 and 128 share no factor, so 128 cells in a row hold the attributes 0 to 127 once each.
  for (std::size_t i = 0; i < screen.cells.size(); ++i)
    screen.cells[i] =
        pc::Cell{static_cast<std::uint8_t>('A' + i % 26), static_cast<std::uint8_t>((i * 5) % 128)};
  return screen;
}

::testing::AssertionResult ShowsTheVgaColours(const ConsoleModel& console, const pc::ScreenModel& screen,
                                              const pc::VgaDac& dac) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const pc::Cell cell = screen.At(column, row);
      const ConsoleModel::Shown got = console.At(column, row);
      // The low four bits pick the foreground and the next three the background: 0x4E is 14 on 4.
      if (got.foreground != pc::ToRgb8(pc::TextColour(dac, cell.attribute & 0x0F)) ||
          got.background != pc::ToRgb8(pc::TextColour(dac, (cell.attribute >> 4) & 0x07))) {
        return ::testing::AssertionFailure()
               << "attribute " << int{cell.attribute} << " at " << column << "," << row;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(LinuxConsoleTest, EveryColourAndEveryFadeLevelAsTheVgaShowsThem) {
  pc::ScreenModel screen = EveryAttribute();
  pc::VgaDac dac;
  Presenter presenter(ColourMode::kLinuxConsole);
  ConsoleModel console;
  console.Feed(presenter.Frame(screen, dac));
  EXPECT_TRUE(ShowsTheVgaColours(console, screen, dac));

  // A fade changes the DAC only: the frame is the palette, no cell is written.
  const pc::VgaDac full = dac;
  for (int level : {40, 13, 0}) {
    for (std::size_t e = 0; e < 64; ++e) {
      const pc::Rgb6 c = full.entries[e];
      // Scaling from full and not from the last level keeps rounding from adding up: 42 gives 26
      // at level 40 and 8 at level 13, where 26 * 13 / 63 would give 5.
      dac.entries[e] = pc::Rgb6{static_cast<std::uint8_t>(c.red * level / 63),
                                static_cast<std::uint8_t>(c.green * level / 63),
                                static_cast<std::uint8_t>(c.blue * level / 63)};
    }
    const std::string frame = presenter.Frame(screen, dac);
    EXPECT_EQ(frame.find("\x1b[?2026h"), std::string::npos) << "level " << level << ": cells were written";
    // ESC ] P, the entry and six digits are ten bytes, for at most sixteen entries.
    EXPECT_LE(frame.size(), 16u * 10u) << "level " << level;
    console.Feed(frame);
    EXPECT_TRUE(ShowsTheVgaColours(console, screen, dac)) << "level " << level;
  }

  // A cell that changes from bright to dark must not stay bright.
  screen.cells[0] = pc::Cell{'x', 0x0E};
  screen.cells[1] = pc::Cell{'y', 0x06};
  console.Feed(presenter.Frame(screen, dac));
  EXPECT_TRUE(ShowsTheVgaColours(console, screen, dac));
}

TEST(LinuxConsoleTest, TheSixteenColourPathIsWrongThereWhichIsWhyTheConsoleHasItsOwn) {
  const pc::ScreenModel screen = EveryAttribute();
  const pc::VgaDac dac;
  ConsoleModel console;
  // The VGA's colours go into the palette first, so that a mismatch below comes from the entries
  // the cells were given and not from a palette left black.
  console.Feed(
      "\x1b]P0000000\x1b]P10000aa\x1b]P200aa00\x1b]P300aaaa\x1b]P4aa0000\x1b]P5aa00aa\x1b]P6aa5500\x1b]"
      "P7aaaaaa"
      "\x1b]P8555555\x1b]P95555ff\x1b]Pa55ff55\x1b]Pb55ffff\x1b]Pcff5555\x1b]Pdff55ff\x1b]Peffff55\x1b]"
      "Pfffffff");
  Presenter sixteen(ColourMode::kStandard16);
  console.Feed(sixteen.Frame(screen, dac));
  EXPECT_FALSE(ShowsTheVgaColours(console, screen, dac)) << "the model would not tell the bold that stays";
}

}  // namespace
}  // namespace platform::terminal
