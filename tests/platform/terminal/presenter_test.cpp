/*
 * Feeds the presenter's bytes to a terminal emulator and compares what it shows, cell by cell,
 * with the screen model and the DAC they were made from. A test changes the model or the DAC, asks
 * Frame for bytes, feeds them to a VtScreen and lets ShowsPicture run Shows over the picture.
 * After its first picture a presenter sends differences from what it sent before, so an emulator
 * that is to keep up needs the frames in order, while one created fresh shows just what a single
 * frame wrote. Other tests read the bytes themselves, where the number of moves, colour changes or
 * questions matters.
 */
#include "platform/terminal/presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/pc/cp437.h"
#include "platform/terminal/palette.h"
#include "tests/platform/terminal/vterm_screen.h"

namespace platform::terminal {
namespace {

using testing::VtCell;
using testing::VtScreen;

// What a terminal cell must hold for a model cell in this colour mode.
::testing::AssertionResult Shows(const VtCell& got, const pc::Cell& cell, const pc::VgaDac& dac,
                                 ColourMode mode) {
  // The emulator gives 0 for a cell that holds no character; it looks the same as a space, so it
  // is compared as one.
  const char32_t glyph = got.glyph == 0 ? U' ' : got.glyph;
  const char32_t want_glyph = pc::Cp437Glyph(cell.glyph);
  if (glyph != want_glyph) {
    return ::testing::AssertionFailure()
           << "glyph U+" << std::hex << static_cast<std::uint32_t>(glyph) << " for byte " << int{cell.glyph};
  }
  // The low four bits are the foreground and the next three the background, so 0x1E is colour 14
  // on colour 1.
  const pc::Rgb8 fg = pc::ToRgb8(pc::TextColour(dac, cell.attribute & 0x0F));
  const pc::Rgb8 bg = pc::ToRgb8(pc::TextColour(dac, (cell.attribute >> 4) & 0x07));
  // The comparison is made in the terms the mode sends: channels for true colour, an index for the
  // others. An index alone does not tell which colour the user sees.
  auto same = [&](const VTermColor& c, pc::Rgb8 want, bool background) {
    switch (mode) {
      // The wanted colour plays no part here, because the palette entry holds it and the
      // emulator's cell does not; ShowsThroughPalette checks the colour itself.
      case ColourMode::kTerminalPalette:
        return VTERM_COLOR_IS_INDEXED(&c) &&
               c.indexed.idx ==
                   pc::SgrPaletteEntry(background ? (cell.attribute >> 4) & 7 : cell.attribute & 15);
      case ColourMode::kTrueColour:
        return VTERM_COLOR_IS_RGB(&c) && c.rgb.red == want.red && c.rgb.green == want.green &&
               c.rgb.blue == want.blue;
      case ColourMode::kPalette256:
        return VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx == Nearest256(want);
      case ColourMode::kStandard16:
      case ColourMode::kLinuxConsole:  // not for libvterm: see linux_console_test.cpp
        // Leaves the switch for the sixteen-colour comparison below it.
        break;
    }
    return VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx == Nearest16(want, background);
  };
  if (!same(got.foreground, fg, false)) {
    return ::testing::AssertionFailure() << "foreground of attribute " << int{cell.attribute};
  }
  if (!same(got.background, bg, true)) {
    return ::testing::AssertionFailure() << "background of attribute " << int{cell.attribute};
  }
  return ::testing::AssertionSuccess();
}

// The whole picture, with its top-left cell at terminal (1 + dx, 1 + dy).
::testing::AssertionResult ShowsPicture(const VtScreen& vt, const pc::ScreenModel& screen,
                                        const pc::VgaDac& dac, ColourMode mode, int dx = 0, int dy = 0) {
  for (int row = 1; row <= pc::kRows; ++row) {
    for (int column = 1; column <= pc::kColumns; ++column) {
      ::testing::AssertionResult r = Shows(vt.At(column + dx, row + dy), screen.At(column, row), dac, mode);
      // The offsets apply to the terminal alone, so the position reported is the model's: with dx
      // 10 and dy 2, a failure at 20,7 is seen at 30,9 in the terminal.
      if (!r) return r << " at " << column << "," << row;
    }
  }
  return ::testing::AssertionSuccess();
}

// Every glyph and every attribute somewhere on the screen.
pc::ScreenModel BusyScreen() {
  pc::ScreenModel screen;
  for (std::size_t i = 0; i < screen.cells.size(); ++i) {
    // The byte runs through all 256 values every 256 cells. The attribute is 0, 2, 4, 7, 9 and so
    // on; every third cell adds 7, which shares no factor with 128, so the first 384 cells already
    // hold every attribute from 0 to 127.
    screen.cells[i] =
        pc::Cell{static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>((i * 7 / 3) % 128)};
  }
  return screen;
}

// A written space counts as blank just like a cell holding nothing, which is why the margin tests
// look at the background as well.
bool Blank(const VtCell& cell) { return cell.glyph == 0 || cell.glyph == U' '; }

// Counts the complete sequences that begin with ESC [ and end in this byte. The ESC ] of a palette
// setting does not match, so those add nothing to the count.
int CountCsi(const std::string& bytes, char final_byte) {
  int count = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] != '\x1b' || bytes[i + 1] != '[') continue;
    // The final byte is the first one from 0x40 to 0x7E: in ESC [ 4 9 C the search passes the
    // digits and stops at C.
    std::size_t j = i + 2;
    while (j < bytes.size() && (bytes[j] < 0x40 || bytes[j] > 0x7E)) ++j;
    // A sequence that the bytes break off before its final byte is not counted.
    if (j < bytes.size() && bytes[j] == final_byte) ++count;
  }
  return count;
}

// kLinuxConsole is left out because Shows has no comparison of its own for it.
const std::vector<ColourMode> kModes = {ColourMode::kTrueColour, ColourMode::kPalette256,
                                        ColourMode::kStandard16, ColourMode::kTerminalPalette};

TEST(PresenterTest, FirstFrameShowsEveryCellInEveryMode) {
  const pc::ScreenModel screen = BusyScreen();
  const pc::VgaDac dac;
  for (ColourMode mode : kModes) {
    SCOPED_TRACE(static_cast<int>(mode));
    Presenter presenter(mode);
    // A new emulator for each mode, so that a cell the frame failed to write cannot pass with what
    // the last mode left there.
    VtScreen vt(80, 25);
    vt.Feed(presenter.Frame(screen, dac));
    EXPECT_TRUE(ShowsPicture(vt, screen, dac, mode));
  }
}

TEST(PresenterTest, TrueColourIsTheDacValueAtEightBits) {
  pc::ScreenModel screen;
  pc::VgaDac dac;
  // A text colour names a slot of the attribute map, and the slot names the DAC entry; the two
  // numbers can differ, as for colour 6, which is entry 20.
  dac.entries[pc::kAttributeMap[3]] = pc::Rgb6{1, 32, 63};
  screen.At(5, 5) = pc::Cell{'x', 0x03};
  Presenter presenter(ColourMode::kTrueColour);
  VtScreen vt(80, 25);
  vt.Feed(presenter.Frame(screen, dac));
  const VtCell cell = vt.At(5, 5);
  ASSERT_TRUE(VTERM_COLOR_IS_RGB(&cell.foreground));
  EXPECT_EQ(cell.foreground.rgb.red, 4);
  // 32 * 255 / 63 is 129.5, cut to 129. Widening by repeating the top bits would give 130, so this
  // value tells the two ways apart, which 0 and 63 do not.
  EXPECT_EQ(cell.foreground.rgb.green, 129);
  EXPECT_EQ(cell.foreground.rgb.blue, 255);
}

TEST(PresenterTest, DiffFrameWritesOnlyTheChangedCells) {
  pc::ScreenModel screen = BusyScreen();
  const pc::VgaDac dac;
  Presenter presenter(ColourMode::kTrueColour);
  VtScreen vt(80, 25);
  vt.Feed(presenter.Frame(screen, dac));

  // Two neighbours, the end of one row with the start of the next, a cell alone in the middle, and
  // the last cell. No two have a single cell between them, which the presenter may write again
  // instead of moving over it.
  const std::vector<std::pair<int, int>> changed = {{1, 1}, {2, 1}, {80, 1}, {1, 2}, {40, 13}, {80, 25}};
  for (const auto& [column, row] : changed) screen.At(column, row) = pc::Cell{'#', 0x4E};
  // This has to be a copy: a reference would read the '!' back.
  const pc::Cell kept = screen.At(10, 10);
  screen.At(10, 10) = pc::Cell{'!', 0x12};  // changed and changed back: nothing to send
  screen.At(10, 10) = kept;

  const std::string diff = presenter.Frame(screen, dac);
  // An emulator that missed the first frame shows nothing but what the diff wrote.
  VtScreen fresh(80, 25);
  fresh.Feed(diff);
  for (int row = 1; row <= pc::kRows; ++row) {
    for (int column = 1; column <= pc::kColumns; ++column) {
      const bool is_changed =
          std::find(changed.begin(), changed.end(), std::pair{column, row}) != changed.end();
      if (is_changed) {
        EXPECT_EQ(static_cast<std::uint32_t>(fresh.At(column, row).glyph), std::uint32_t{'#'})
            << column << "," << row;
      } else {
        // ASSERT rather than EXPECT, since a full repaint would otherwise report up to 1994 cells.
        ASSERT_TRUE(Blank(fresh.At(column, row))) << "untouched cell written at " << column << "," << row;
      }
    }
  }
  // The diff must also complete the picture on the emulator that saw the first frame.
  vt.Feed(diff);
  EXPECT_TRUE(ShowsPicture(vt, screen, dac, ColourMode::kTrueColour));
  EXPECT_EQ(presenter.Frame(screen, dac), "") << "nothing changed since";
}

TEST(PresenterTest, DacChangeRepaintsExactlyTheCellsUsingIt) {
  pc::ScreenModel screen;
  // Light grey on black everywhere else, so that the two cells set in brown below are the ones
  // that depend on DAC entry 20.
  screen.SetBackground(0);
  screen.SetForeground(7);
  screen.Clear();
  screen.At(3, 3) = pc::Cell{'f', 0x06};  // brown text: DAC entry 20
  screen.At(4, 3) = pc::Cell{'b', 0x67};  // brown background
  screen.At(5, 3) = pc::Cell{'o', 0x02};  // green: untouched
  // Colour 14 is 6 with the bright bit set, so this cell would be repainted wrongly if that bit
  // were lost on the way to the entry.
  screen.At(6, 3) = pc::Cell{'e', 0x0E};  // yellow: entry 62
  pc::VgaDac dac;
  Presenter presenter(ColourMode::kTrueColour);
  VtScreen vt(80, 25);
  vt.Feed(presenter.Frame(screen, dac));

  // A presenter that took the colour number for the DAC entry would repaint the brown cells here.
  dac.entries[6] = pc::Rgb6{63, 0, 0};  // not in the attribute map: nothing shows it
  EXPECT_EQ(presenter.Frame(screen, dac), "");

  // The VGA's way of setting an entry: its index to one port, then red, green and blue in turn to
  // the other.
  dac.Out(pc::kDacWriteIndexPort, 20);
  for (int v : {30, 15, 0}) dac.Out(pc::kDacDataPort, static_cast<std::uint8_t>(v));
  const std::string frame = presenter.Frame(screen, dac);
  VtScreen fresh(80, 25);
  fresh.Feed(frame);
  for (int row = 1; row <= pc::kRows; ++row) {
    for (int column = 1; column <= pc::kColumns; ++column) {
      if (row == 3 && (column == 3 || column == 4)) {
        // Both uses of the entry count, as the foreground at column 3 and as the background at
        // column 4.
        EXPECT_TRUE(Shows(fresh.At(column, row), screen.At(column, row), dac, ColourMode::kTrueColour));
      } else {
        ASSERT_TRUE(Blank(fresh.At(column, row))) << "repainted " << column << "," << row;
      }
    }
  }
  vt.Feed(frame);
  EXPECT_TRUE(ShowsPicture(vt, screen, dac, ColourMode::kTrueColour));
}

TEST(PresenterTest, RandomChangesKeepTheTerminalInStep) {
  // Cells, the cursor and the DAC change at random between frames; after
  // each frame the emulator must show the model exactly, in every mode, in
  // a terminal of the same size and in a larger one.
  for (ColourMode mode : kModes) {
    for (TerminalSize size : {TerminalSize{80, 25}, TerminalSize{81, 27}, TerminalSize{97, 30}}) {
      SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(mode) << " size " << size.columns);
      // The seed is fixed and set anew for each mode and size, so all of them meet the same
      // changes, and a failing frame number can be reached again.
      std::mt19937 random(7);
      auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
      pc::ScreenModel screen = BusyScreen();
      pc::VgaDac dac;
      Presenter presenter(mode, size);
      VtScreen vt(size.columns, size.rows);
      // An odd column or row left over goes to the right or the bottom: 81x27 gives dx 0 and dy 1,
      // 97x30 gives dx 8 and dy 2.
      const int dx = (size.columns - 80) / 2, dy = (size.rows - 25) / 2;
      for (int frame = 0; frame < 40; ++frame) {
        // About a third of the frames change 300 cells, the others 0 to 11, so long runs, lone
        // cells and frames without a changed cell all occur.
        const int changes = pick(3) == 0 ? 300 : pick(12);
        for (int i = 0; i < changes; ++i) {
          screen.At(1 + pick(80), 1 + pick(25)) =
              pc::Cell{static_cast<std::uint8_t>(pick(256)), static_cast<std::uint8_t>(pick(128))};
        }
        if (pick(4) == 0) {
          // Going through the attribute map makes sure that the entry is one a text colour uses;
          // 64 keeps each channel within the DAC's six bits.
          dac.entries[pc::kAttributeMap[static_cast<std::size_t>(pick(16))]] =
              pc::Rgb6{static_cast<std::uint8_t>(pick(64)), static_cast<std::uint8_t>(pick(64)),
                       static_cast<std::uint8_t>(pick(64))};
        }
        screen.MoveCursor(1 + pick(80), 1 + pick(25));
        vt.Feed(presenter.Frame(screen, dac));
        ASSERT_TRUE(ShowsPicture(vt, screen, dac, mode, dx, dy)) << "frame " << frame;
        // The position is compared just when the cursor is to be seen; otherwise it has to be
        // hidden, wherever it stands.
        if (CursorShown(screen, dac, false)) {
          ASSERT_TRUE(vt.cursor_visible) << "frame " << frame;
          ASSERT_EQ(vt.CursorColumn(), screen.cursor_column + dx) << "frame " << frame;
          ASSERT_EQ(vt.CursorRow(), screen.cursor_row + dy) << "frame " << frame;
        } else {
          ASSERT_FALSE(vt.cursor_visible) << "frame " << frame;
        }
      }
    }
  }
}

TEST(PresenterTest, ColoursAndMovesOnlyWhereNeeded) {
  pc::ScreenModel screen;
  screen.Clear();
  screen.At(1, 1) = pc::Cell{' ', 0x00};  // the cursor hidden, so that it does not move
  const pc::VgaDac dac;
  Presenter presenter(ColourMode::kTrueColour);
  // The bytes are dropped on purpose: the call gives the presenter a picture to compare with, so
  // that the frames below are diffs.
  presenter.Frame(screen, dac);

  // A row in one colour pair: one colour change, one move.
  for (int column = 1; column <= 80; ++column) screen.At(column, 5) = pc::Cell{'=', 0x1E};
  std::string frame = presenter.Frame(screen, dac);
  // Eighty cells share one SGR and one move, because the terminal's cursor steps on by itself
  // after each glyph.
  EXPECT_EQ(CountCsi(frame, 'm'), 1) << frame;
  EXPECT_EQ(CountCsi(frame, 'H'), 1) << frame;

  // Two cells with one unchanged cell of the same colours between them: the
  // cell between is written again rather than moved over.
  screen.At(10, 5) = pc::Cell{'a', 0x1E};
  screen.At(12, 5) = pc::Cell{'b', 0x1E};
  frame = presenter.Frame(screen, dac);
  EXPECT_EQ(CountCsi(frame, 'H'), 1) << frame;
  // No SGR at all: the colours set by the frame before still hold, so the presenter has to
  // remember them from one frame to the next.
  EXPECT_EQ(CountCsi(frame, 'm'), 0) << frame;
  EXPECT_NE(frame.find("a=b"), std::string::npos) << frame;

  // Further along the row the terminal's cursor is on: short relative moves.
  screen.At(20, 5) = pc::Cell{'c', 0x1E};
  screen.At(70, 5) = pc::Cell{'d', 0x1E};
  frame = presenter.Frame(screen, dac);
  // Writing b at column 12 left the cursor at 13, so 7 columns reach 20; after c it is at 21, and
  // 49 more reach 70.
  EXPECT_EQ(frame, "\x1b[?2026h\x1b[7Cc\x1b[49Cd\x1b[?2026l");
}

TEST(PresenterTest, CursorFollowsTheModelAndHidesOnBlack) {
  pc::ScreenModel screen;
  screen.Clear();  // light grey on black
  pc::VgaDac dac;
  Presenter presenter(ColourMode::kTrueColour, TerminalSize{100, 30});
  VtScreen vt(100, 30);
  screen.MoveCursor(20, 7);
  vt.Feed(presenter.Frame(screen, dac));
  EXPECT_TRUE(vt.cursor_visible);
  // 80 columns centred in 100 leave 10 on the left, and 25 rows in 30 leave 2 above: 20,7 becomes
  // 30,9, and 1,1 further down becomes 11,3.
  EXPECT_EQ(vt.CursorColumn(), 30);
  EXPECT_EQ(vt.CursorRow(), 9);

  screen.At(20, 7) = pc::Cell{219, 0x00};  // black on black: parked out of sight
  vt.Feed(presenter.Frame(screen, dac));
  EXPECT_FALSE(vt.cursor_visible);

  screen.At(20, 7) = pc::Cell{' ', 0x07};
  for (pc::Rgb6& e : dac.entries) e = pc::Rgb6{};  // faded to black
  vt.Feed(presenter.Frame(screen, dac));
  EXPECT_FALSE(vt.cursor_visible);

  // Half way through a fade the terminal's own cursor would stand bright
  // on a dim picture: it waits for the last level.
  for (std::size_t e = 0; e < dac.entries.size(); ++e) {
    // Halves the values of a fresh DAC, since the entries of this one are all black by now.
    const pc::Rgb6 c = pc::VgaDac{}.entries[e];
    dac.entries[e] = pc::Rgb6{static_cast<std::uint8_t>(c.red / 2), static_cast<std::uint8_t>(c.green / 2),
                              static_cast<std::uint8_t>(c.blue / 2)};
  }
  vt.Feed(presenter.Frame(screen, dac));
  EXPECT_FALSE(vt.cursor_visible) << "hidden at a dark level";

  // With the full colours back the cursor must show again, and at the place it was moved to in the
  // meantime.
  dac = pc::VgaDac{};
  screen.MoveCursor(1, 1);
  vt.Feed(presenter.Frame(screen, dac));
  EXPECT_TRUE(vt.cursor_visible);
  EXPECT_EQ(vt.CursorColumn(), 11);
  EXPECT_EQ(vt.CursorRow(), 3);
}

TEST(PresenterTest, PictureStandsCentredAndTheMarginIsCleared) {
  const pc::ScreenModel screen = BusyScreen();
  const pc::VgaDac dac;
  Presenter presenter(ColourMode::kTrueColour);
  VtScreen vt(80, 25);
  vt.Feed(presenter.Frame(screen, dac));

  // The terminal grows, and still shows what was there before.
  vt.Resize(101, 30);
  // Fills all 3030 cells behind the presenter's back, so any cell the next frame leaves out still
  // shows a Z.
  vt.Feed("\x1b[H" + std::string(101 * 30, 'Z'));
  presenter.Resize(TerminalSize{101, 30});
  vt.Feed(presenter.Frame(screen, dac));
  EXPECT_TRUE(ShowsPicture(vt, screen, dac, ColourMode::kTrueColour, 10, 2));
  for (int row = 1; row <= 30; ++row) {
    for (int column = 1; column <= 101; ++column) {
      // The 21 spare columns split into 10 on the left and 11 on the right, the 5 spare rows into
      // 2 above and 3 below.
      const bool inside = column > 10 && column <= 90 && row > 2 && row <= 27;
      if (!inside) {
        const VtCell margin = vt.At(column, row);
        ASSERT_TRUE(Blank(margin)) << "margin at " << column << "," << row;
        // Black as the VGA's border, not the terminal's own background.
        ASSERT_TRUE(VTERM_COLOR_IS_RGB(&margin.background) && margin.background.rgb.red == 0 &&
                    margin.background.rgb.green == 0 && margin.background.rgb.blue == 0)
            << "margin at " << column << "," << row;
      }
    }
  }
  // The repaint after a resize happens once; the next frame is a diff again.
  EXPECT_EQ(presenter.Frame(screen, dac), "");
}

// GNU screen has no bce: its clear leaves the terminal's own background
// (white, in a light xterm) whatever colour was set. Modelled by a frame
// whose clears do nothing on a screen that was white: the painted margin
// is black in every cell, once per full repaint and never per frame.
TEST(PresenterTest, WithoutBackgroundErasureTheMarginIsPaintedCellByCell) {
  const auto without_clears = [](std::string bytes) {
    // ESC [ 2 J is four bytes. The search starts over after each removal until none is left.
    for (std::size_t at; (at = bytes.find("\x1b[2J")) != std::string::npos;) bytes.erase(at, 4);
    return bytes;
  };
  // The run without painting shows that the model really leaves the margin white; without it, the
  // painted run could pass for the wrong reason.
  for (const bool painted : {false, true}) {
    const pc::ScreenModel screen = BusyScreen();
    pc::VgaDac dac;
    Presenter presenter(ColourMode::kStandard16, TerminalSize{101, 30});
    if (painted) presenter.PaintMarginCells();
    VtScreen vt(101, 30);
    // The emulator does erase with the background set, so this turns the screen white, index 7,
    // before the colours are reset.
    vt.Feed("\x1b[47m\x1b[2J\x1b[0m");
    vt.Feed(without_clears(presenter.Frame(screen, dac)));
    EXPECT_TRUE(ShowsPicture(vt, screen, dac, ColourMode::kStandard16, 10, 2));
    int white = 0;
    for (int row = 1; row <= 30; ++row) {
      for (int column = 1; column <= 101; ++column) {
        const bool inside = column > 10 && column <= 90 && row > 2 && row <= 27;
        const VtCell cell = vt.At(column, row);
        // The cells of the picture were checked by ShowsPicture above.
        if (inside) continue;
        ASSERT_TRUE(Blank(cell)) << column << "," << row;
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.background));
        white += cell.background.indexed.idx == 7 ? 1 : 0;
        if (painted) {
          ASSERT_EQ(cell.background.indexed.idx, 0) << "black at " << column << "," << row;
        }
      }
    }
    if (!painted) {
      // 3030 cells less the 2000 of the picture: all 1030 of the margin stayed white.
      EXPECT_EQ(white, 101 * 30 - 80 * 25) << "the model's fault shows without the paint";
    }
    // A fade level repaints no margin.
    for (pc::Rgb6& entry : dac.entries) {
      // The division binds first, so 42 becomes 10 and 63 becomes 15, and the mask keeps the
      // result to six bits.
      for (std::uint8_t* channel : {&entry.red, &entry.green, &entry.blue}) *channel = *channel / 4 & 0x3F;
    }
    const std::string level = presenter.Frame(screen, dac);
    // The picture cannot hold such a run, as neighbouring cells carry successive byte values,
    // while the margin is at least 10 columns wide.
    EXPECT_EQ(level.find(std::string(10, ' ')), std::string::npos) << "no run of margin spaces";
  }
  // The notice likewise stands on black, not on the terminal's white.
  const pc::ScreenModel screen = BusyScreen();
  // At 60x20 the picture does not fit, so the frame is the notice, and every cell of the terminal
  // has to be painted.
  Presenter presenter(ColourMode::kStandard16, TerminalSize{60, 20});
  presenter.PaintMarginCells();
  VtScreen vt(60, 20);
  vt.Feed("\x1b[47m\x1b[2J\x1b[0m");
  vt.Feed(without_clears(presenter.Frame(screen, pc::VgaDac{})));
  EXPECT_TRUE(vt.RowText(1).starts_with("trimel needs 80x25")) << vt.RowText(1);
  for (int row = 1; row <= 20; ++row) {
    for (int column = 1; column <= 60; ++column) {
      const VtCell cell = vt.At(column, row);
      ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.background) && cell.background.indexed.idx == 0)
          << "notice at " << column << "," << row;
    }
  }
}

TEST(PresenterTest, SmallTerminalGetsANoticeUntilItGrows) {
  pc::ScreenModel screen = BusyScreen();
  const pc::VgaDac dac;
  Presenter presenter(ColourMode::kTrueColour, TerminalSize{60, 20});
  VtScreen vt(60, 20);
  vt.Feed(presenter.Frame(screen, dac));
  // Broken at a space into the terminal's width: all of it shows, with
  // the ways on and out.
  EXPECT_EQ(vt.RowText(1), "trimel needs 80x25, this terminal is 60x20: make it larger");
  // The first row takes 58 columns, and " to" would make it 61. This one is exactly 60 wide, so a
  // row that just fits must be neither broken nor followed by an empty one.
  EXPECT_EQ(vt.RowText(2), "to go on, or press Ctrl-C to leave (other keys are ignored).");
  for (int row = 3; row <= 20; ++row) EXPECT_EQ(vt.RowText(row), "") << row;
  EXPECT_FALSE(vt.cursor_visible);

  // The change is kept in the model while the notice stands, and the picture at the end of the
  // test has to include it.
  screen.At(1, 1) = pc::Cell{'!', 0x0F};
  EXPECT_EQ(presenter.Frame(screen, dac), "") << "no picture while too small";

  // Narrower still: more rows; a word wider than the terminal is cut; a
  // terminal of fewer rows than the notice shows what fits.
  presenter.Resize(TerminalSize{30, 40});
  vt.Resize(30, 40);
  vt.Feed(presenter.Frame(screen, dac));
  const std::vector<std::string> rows = {"trimel needs 80x25, this", "terminal is 30x40: make it",
                                         "larger to go on, or press", "Ctrl-C to leave (other keys",
                                         "are ignored)."};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(vt.RowText(static_cast<int>(i) + 1), rows[i]);
  EXPECT_EQ(vt.RowText(6), "");
  presenter.Resize(TerminalSize{5, 2});
  vt.Resize(5, 2);
  vt.Feed(presenter.Frame(screen, dac));
  // "trimel" is longer than the five columns, so it is cut after the fifth letter; "needs" does
  // not fit beside the "l", and there is no third row for it.
  EXPECT_EQ(vt.RowText(1), "trime");
  EXPECT_EQ(vt.RowText(2), "l");

  presenter.Resize(TerminalSize{80, 25});
  vt.Resize(80, 25);
  vt.Feed(presenter.Frame(screen, dac));
  EXPECT_TRUE(ShowsPicture(vt, screen, dac, ColourMode::kTrueColour));
}

TEST(PresenterTest, BeepsRingAndFramesAreSynchronized) {
  pc::ScreenModel screen;
  const pc::VgaDac dac;
  Presenter presenter(ColourMode::kTrueColour);
  VtScreen vt(80, 25);
  const std::string first = presenter.Frame(screen, dac);
  // rfind with position 0 can match at the start alone, so this asks whether the frame begins with
  // these bytes.
  EXPECT_EQ(first.rfind("\x1b[?2026h", 0), 0u) << "begins the synchronized update";
  EXPECT_NE(first.find("\x1b[?2026l"), std::string::npos);
  vt.Feed(first);

  screen.pending_beeps = 3;
  const std::string beeps = presenter.Frame(screen, dac);
  // With no cell changed, the bells go out bare, without the synchronized update around them.
  EXPECT_EQ(beeps, "\a\a\a");
  vt.Feed(beeps);
  EXPECT_EQ(vt.bells, 3);
}

TEST(PresenterTest, InvalidateRepaintsEverything) {
  const pc::ScreenModel screen = BusyScreen();
  const pc::VgaDac dac;
  Presenter presenter(ColourMode::kPalette256);
  // Now the presenter takes the picture as shown. Without Invalidate the next frame would be empty
  // and the fresh emulator would stay blank.
  presenter.Frame(screen, dac);
  presenter.Invalidate();
  VtScreen fresh(80, 25);
  fresh.Feed(presenter.Frame(screen, dac));
  EXPECT_TRUE(ShowsPicture(fresh, screen, dac, ColourMode::kPalette256));
}

// The questions go with every frame that repaints it all, before the screen
// is cleared, so that the glyph asked with never stays.
TEST(PresenterTest, QuestionsRideOnFullRepaintsOnly) {
  const pc::ScreenModel screen = BusyScreen();
  const pc::VgaDac dac;
  // Draws one box glyph at the start of row 2 and asks where the cursor is: column 2 in the answer
  // means a glyph one column wide, column 3 means two.
  const std::string width_question = "\x1b[2H\u2500\x1b[6n";
  // The last two flags say which questions the first frame must hold; those in questions are the
  // glyph's width, then the palette.
  struct Case {
    ColourMode mode;
    TerminalQuestions questions;
    bool width, palette;
  };
  const std::vector<Case> cases = {
      {ColourMode::kPalette256, {true, true}, true, true},
      {ColourMode::kStandard16, {false, true}, false, true},
      {ColourMode::kTrueColour, {true, true}, true, true},        // a fade level a few entries, not a repaint
      {ColourMode::kTerminalPalette, {true, true}, true, false},  // answered already
      {ColourMode::kPalette256, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Presenter presenter(c.mode);
    presenter.Ask(c.questions);
    const std::string first = presenter.Frame(screen, dac);
    EXPECT_EQ(first.find(width_question) != std::string::npos, c.width);
    EXPECT_EQ(first.find(PaletteQuery()) != std::string::npos, c.palette);
    VtScreen vt(80, 25);
    vt.Feed(first);
    // The question drew a glyph of its own on row 2, so the picture is right only if the frame
    // writes over or clears it afterwards.
    EXPECT_TRUE(ShowsPicture(vt, screen, dac, c.mode));
    EXPECT_EQ(presenter.Frame(screen, dac), "") << "asked once a repaint";
    // A repaint asks for the width again, unlike the questions about the cursor's colour and
    // synchronized output, which go out once.
    presenter.Invalidate();
    EXPECT_EQ(presenter.Frame(screen, dac).find(width_question) != std::string::npos, c.width)
        << "asked again";
  }
}

TEST(PresenterTest, WideBoxGlyphsGetANoticeInsteadOfThePicture) {
  pc::ScreenModel screen = BusyScreen();
  const pc::VgaDac dac;
  Presenter presenter(ColourMode::kTrueColour);
  presenter.Ask(TerminalQuestions{.glyph_width = true});
  VtScreen vt(80, 25);
  vt.Feed(presenter.Frame(screen, dac));
  presenter.GlyphWidthFound(1);
  EXPECT_FALSE(presenter.ShowsNotice());
  EXPECT_EQ(presenter.Frame(screen, dac), "") << "one column, as drawn";

  // Two columns for one glyph would push the rest of a row out of place, so the notice takes the
  // picture's stead.
  presenter.GlyphWidthFound(2);
  EXPECT_TRUE(presenter.ShowsNotice());
  vt.Feed(presenter.Frame(screen, dac));
  EXPECT_EQ(vt.RowText(1), "trimel: this terminal draws box characters two columns wide; keys ignored.");
  EXPECT_NE(vt.RowText(2).find("cjk_width"), std::string::npos);
  // Blank rows show that the picture was cleared away and not just written over at the top.
  for (int row = 5; row <= 25; ++row) EXPECT_EQ(vt.RowText(row), "") << row;
  screen.At(1, 1) = pc::Cell{'!', 0x0F};
  EXPECT_EQ(presenter.Frame(screen, dac), "") << "no picture meanwhile";

  presenter.GlyphWidthFound(1);  // asked again after a resize, say, in another terminal
  // The narrow answer must bring a full repaint, with the '!' that was set while the notice stood.
  vt.Feed(presenter.Frame(screen, dac));
  EXPECT_TRUE(ShowsPicture(vt, screen, dac, ColourMode::kTrueColour));
}

// The palette entries that OSC 4 settings in the bytes leave, from those before.
void ApplyPaletteSettings(const std::string& bytes, std::array<pc::Rgb8, 16>& palette, int& settings) {
  constexpr std::string_view kSet = "\x1b]4;";
  // Settings are applied in the order they stand, so a later one for the same entry wins, as in a
  // terminal.
  for (std::size_t at = bytes.find(kSet); at != std::string::npos; at = bytes.find(kSet, at + 1)) {
    unsigned index = 0, red = 0, green = 0, blue = 0;
    // All four numbers must be read; a question such as ESC ] 4 ; 0 ; ? gives just the index and
    // fails here.
    ASSERT_EQ(
        std::sscanf(bytes.c_str() + at + kSet.size(), "%u;rgb:%2x/%2x/%2x", &index, &red, &green, &blue), 4);
    // Checked before the entry is written, since a larger index would fall outside the array.
    ASSERT_LT(index, 16u);
    palette[index] = pc::Rgb8{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                              static_cast<std::uint8_t>(blue)};
    // Adds to the caller's count, so a caller that wants the count of one frame sets it to 0
    // first.
    ++settings;
  }
}

// Every cell's colours, through the palette entries its SGR indexes name,
// are what the DAC makes of its attribute.
::testing::AssertionResult ShowsThroughPalette(const VtScreen& vt, const std::array<pc::Rgb8, 16>& palette,
                                               const pc::ScreenModel& screen, const pc::VgaDac& dac) {
  for (int row = 1; row <= pc::kRows; ++row) {
    for (int column = 1; column <= pc::kColumns; ++column) {
      const VtCell got = vt.At(column, row);
      const pc::Cell& cell = screen.At(column, row);
      // The kind of colour is tested first, because the index means nothing in a cell that holds
      // an RGB value.
      if (!VTERM_COLOR_IS_INDEXED(&got.foreground) || !VTERM_COLOR_IS_INDEXED(&got.background) ||
          palette[got.foreground.indexed.idx] != pc::ToRgb8(pc::TextColour(dac, cell.attribute & 0x0F)) ||
          palette[got.background.indexed.idx] !=
              pc::ToRgb8(pc::TextColour(dac, (cell.attribute >> 4) & 0x07))) {
        return ::testing::AssertionFailure()
               << "attribute " << int{cell.attribute} << " at " << column << "," << row;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(PresenterTest, TerminalPaletteFadesInSixtyFourLevelsWithoutACellWritten) {
  const pc::ScreenModel screen = BusyScreen();
  const pc::VgaDac full;
  Presenter presenter(ColourMode::kPalette256);
  presenter.Ask(TerminalQuestions{.palette = true});
  VtScreen vt(80, 25);
  vt.Feed(presenter.Frame(screen, full));
  // The order is that of a real session: the question goes out with a picture, the answer comes,
  // and then the presenter is switched over.
  ASSERT_TRUE(presenter.AsksPalette());
  presenter.UseTerminalPalette();
  EXPECT_FALSE(presenter.AsksPalette()) << "its own colours would come back";

  // The emulator's cells hold indexes, so the test keeps the sixteen entries itself and updates
  // them from each frame, as a terminal would.
  std::array<pc::Rgb8, 16> palette{};
  int settings = 0;
  const std::string first = presenter.Frame(screen, full);
  EXPECT_EQ(first.find("\x1b]4;0;?"), std::string::npos);
  ApplyPaletteSettings(first, palette, settings);
  // All sixteen are set at the switch, since what the terminal had in them is not the DAC's.
  EXPECT_EQ(settings, 16);
  vt.Feed(first);
  EXPECT_TRUE(ShowsThroughPalette(vt, palette, screen, full));

  pc::VgaDac dac = full;
  int levels = 0;
  for (int level = 62; level >= 0; --level) {
    for (std::size_t e = 0; e < dac.entries.size(); ++e) {
      const pc::Rgb6 c = full.entries[e];
      // A channel at 63 becomes exactly level, so each of the 63 steps from 62 down to 0 changes
      // something and has to send a setting.
      dac.entries[e] = pc::Rgb6{static_cast<std::uint8_t>(c.red * level / 63),
                                static_cast<std::uint8_t>(c.green * level / 63),
                                static_cast<std::uint8_t>(c.blue * level / 63)};
    }
    const std::string frame = presenter.Frame(screen, dac);
    settings = 0;
    ApplyPaletteSettings(frame, palette, settings);
    levels += settings > 0 ? 1 : 0;
    EXPECT_EQ(CountCsi(frame, 'H'), 0) << "level " << level << ": no cell written";
    EXPECT_EQ(frame.rfind("\x1b[?2026h", 0), 0u) << "level " << level << ": xterm repaints once bytes follow";
    // The longest setting, with a two-digit entry, is 21 bytes, for which 24 are allowed; the last
    // 16 are the two marks of the synchronized update, 8 bytes each.
    EXPECT_LE(frame.size(), 16u * 24u + 16u) << "level " << level;
    vt.Feed(frame);
    ASSERT_TRUE(ShowsThroughPalette(vt, palette, screen, dac)) << "level " << level;
  }
  EXPECT_EQ(levels, 63) << "every level a step of its own";

  presenter.Invalidate();  // after a resume, say: the terminal's palette may be its own again
  settings = 0;
  // The DAC has not changed since level 0, so these sixteen settings come from Invalidate alone.
  ApplyPaletteSettings(presenter.Frame(screen, dac), palette, settings);
  EXPECT_EQ(settings, 16);
}

// A terminal that reports its cursor's colour gets the cursor in the colour
// of the text under it at every level, as the VGA draws it.
TEST(PresenterTest, AColouredCursorFadesWithThePicture) {
  pc::ScreenModel screen;
  screen.Clear();  // light grey on black
  screen.MoveCursor(5, 5);
  const pc::VgaDac full;
  Presenter presenter(ColourMode::kTrueColour);
  presenter.Ask(TerminalQuestions{.cursor_colour = true});
  const std::string first = presenter.Frame(screen, full);
  EXPECT_NE(first.find("\x1b]12;?\x1b\\"), std::string::npos) << "asked with the first picture";
  // Stands for the terminal's answer; from here on the presenter sets the cursor's colour itself.
  presenter.UseCursorColour();
  pc::VgaDac dac = full;
  for (std::size_t e = 0; e < dac.entries.size(); ++e) {
    const pc::Rgb6 c = full.entries[e];
    dac.entries[e] = pc::Rgb6{static_cast<std::uint8_t>(c.red / 2), static_cast<std::uint8_t>(c.green / 2),
                              static_cast<std::uint8_t>(c.blue / 2)};
  }
  VtScreen vt(80, 25);
  const std::string dim = presenter.Frame(screen, dac);
  vt.Feed(dim);
  EXPECT_TRUE(vt.cursor_visible) << "it fades rather than hides";
  EXPECT_NE(dim.find("\x1b]12;rgb:55/55/55\x1b\\"), std::string::npos)
      << "light grey (42) at half: 21, 85 at 8 bits";
  const std::string bright = presenter.Frame(screen, full);
  // 42 * 255 / 63 is 170, aa in hex: the full colour has to be sent again when the fade is undone.
  EXPECT_NE(bright.find("\x1b]12;rgb:aa/aa/aa\x1b\\"), std::string::npos);
  screen.At(1, 1) = pc::Cell{'x', 0x07};
  // A cell does change here, so the frame is not empty, but the colour under the cursor at 5,5 is
  // the same.
  EXPECT_EQ(presenter.Frame(screen, full).find("\x1b]12;"), std::string::npos) << "set only when it changes";
  presenter.Invalidate();
  EXPECT_EQ(presenter.Frame(screen, full).find("\x1b]12;?"), std::string::npos) << "asked once";
}

// Synchronized output only where the terminal says it knows it: st prints
// a complaint for every frame otherwise.
TEST(PresenterTest, SynchronizedOutputWaitsForTheTerminalsWord) {
  pc::ScreenModel screen = BusyScreen();
  const pc::VgaDac dac;
  for (bool known : {true, false}) {
    SCOPED_TRACE(known);
    Presenter presenter(ColourMode::kTrueColour);
    // The question is what makes the presenter wait; one that was not told to ask uses the update
    // from its first frame, as BeepsRingAndFramesAreSynchronized checks.
    presenter.Ask(TerminalQuestions{.synchronized_output = true});
    VtScreen vt(80, 25);
    const std::string first = presenter.Frame(screen, dac);
    EXPECT_NE(first.find("\x1b[?2026$p"), std::string::npos) << "asked with the first picture";
    EXPECT_EQ(first.find("\x1b[?2026h"), std::string::npos) << "not used before the answer";
    vt.Feed(first);
    EXPECT_TRUE(ShowsPicture(vt, screen, dac, ColourMode::kTrueColour));
    // Both answers are tried: with true the next frame stands between the two marks, with false it
    // holds neither, and the picture must be right either way.
    presenter.SynchronizedOutputFound(known);
    screen.At(3, 3) = pc::Cell{'#', 0x1E};
    const std::string next = presenter.Frame(screen, dac);
    EXPECT_EQ(next.rfind("\x1b[?2026h", 0) == 0, known);
    EXPECT_EQ(next.find("\x1b[?2026l") != std::string::npos, known);
    vt.Feed(next);
    EXPECT_TRUE(ShowsPicture(vt, screen, dac, ColourMode::kTrueColour));
    presenter.Invalidate();
    EXPECT_EQ(presenter.Frame(screen, dac).find("\x1b[?2026$p"), std::string::npos) << "asked once";
  }
}

// The notices stand in light grey on black in every theme, whatever a fade
// left in the palette entries.
TEST(PresenterTest, TheNoticeIsLightGreyOnBlackInEveryMode) {
  const pc::ScreenModel screen = BusyScreen();
  pc::VgaDac dark;
  // In kTerminalPalette a frame with this DAC leaves the palette entries black, so a notice that
  // relied on them could not be read.
  for (pc::Rgb6& e : dark.entries) e = pc::Rgb6{};
  struct Case {
    ColourMode mode;
    std::string colours;
  };
  // The palette mode has to set entry 7 back to aa before using it. The 256-colour case takes
  // black from entry 16, the first of the colour cube, and not from entry 0, which a theme may
  // change.
  const std::vector<Case> cases = {
      {ColourMode::kTrueColour, "\x1b[0;38;2;170;170;170;48;2;0;0;0m"},
      {ColourMode::kPalette256,
       "\x1b[0;38;5;" + std::to_string(Nearest256(pc::Rgb8{170, 170, 170})) + ";48;5;16m"},
      {ColourMode::kStandard16, "\x1b[0;37;40m"},
      {ColourMode::kTerminalPalette, "\x1b]4;7;rgb:aa/aa/aa\x1b\\\x1b[0;37;40m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Presenter presenter(c.mode, TerminalSize{80, 25});
    presenter.Frame(screen, dark);  // the picture faded out
    // 70 columns are too few for the picture, which brings up the notice.
    presenter.Resize(TerminalSize{70, 25});
    const std::string notice = presenter.Frame(screen, dark);
    EXPECT_NE(notice.find(c.colours), std::string::npos);
    // The colours have to come before the text they are meant for.
    EXPECT_LT(notice.find(c.colours), notice.find("trimel needs"));
  }
}

}  // namespace
}  // namespace platform::terminal
