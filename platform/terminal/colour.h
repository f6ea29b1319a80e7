// How a DAC colour reaches the terminal: as 24-bit RGB where the terminal
// shows it, else as the nearest of the colours it has.
#pragma once

#include <cstdint>

#include "platform/pc/vga_dac.h"

namespace platform::terminal {

enum class ColourMode {
  kTrueColour,  // SGR 38;2 / 48;2 with the exact RGB
  kPalette256,  // SGR 38;5 / 48;5 from the 6 x 6 x 6 cube and the grey ramp
  kStandard16,  // SGR 30-37, 90-97 and 40-47: the user's theme colours
  // The Linux console: its sixteen palette entries set to the DAC's colours
  // (ESC ] P), so that it fades as the VGA does; bright foregrounds through
  // SGR 1, since it takes 90-97 as a bold that stays.
  kLinuxConsole,
  // An xterm-compatible terminal that reported its sixteen palette entries:
  // they are set to the DAC's colours (OSC 4), as on the Linux console, and
  // the cells name them with SGR 30-37, 90-97 and 40-47.
  kTerminalPalette,
};

// Index 16 to 255 of the xterm 256-colour palette nearest to the colour.
int Nearest256(pc::Rgb8 colour);

// Index 0 to 15 (SGR order: black, red, green, yellow, blue, magenta, cyan,
// white, then the bright ones) nearest to the colour; with only_dark, 0 to 7,
// for backgrounds, which some terminals have only eight of.
int Nearest16(pc::Rgb8 colour, bool only_dark = false);

// Red, green and blue of an xterm 256-colour palette index 16 to 255.
pc::Rgb8 Palette256Rgb(int index);

}  // namespace platform::terminal
