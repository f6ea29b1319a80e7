// The sixteen palette entries of an xterm-compatible terminal: asked for at
// start (OSC 4 with "?"), so that the picture may set them for its fades
// (OSC 4 with a colour) and every way out gives them back exactly as the
// terminal reported them, even where the terminal has no reset of its own.
// Pure: the queries and the settings are bytes, the answers come in as the
// text of the terminal's OSC replies.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/vga_dac.h"

namespace platform::terminal {

// The sixteen queries, one OSC 4 each, ended by ST: the terminal answers
// each in the form of the query, which the key decoder reads.
std::string PaletteQuery();

// A colour as the OSC settings spell it: "rgb:rr/gg/bb".
void AppendHexRgb(pc::Rgb8 colour, std::string& out);

// OSC 4 - set palette entry index (0 to 15, SGR order) to the colour.
void AppendPaletteEntry(int index, pc::Rgb8 colour, std::string& out);

// The question for the cursor's colour (OSC 12 with "?").
inline constexpr std::string_view kCursorColourQuery = "\x1b]12;?\x1b\\";

// The text of an OSC reply that reports the cursor's colour ("12;rgb:...")
// as the settings that put that colour back; empty for any other reply.
std::string CursorColourRestore(std::string_view osc_text);

class FoundPalette {
 public:
  // The text of one OSC reply ("4;3;rgb:cdcd/0000/0000"); false when it is
  // not a palette entry 0 to 15 in the rgb: form of one to four hex digits
  // a channel, which is all that is ever sent back.
  bool Take(std::string_view osc_text);
  // Every entry has been reported.
  bool Complete() const;
  // The settings that put every entry back as reported; empty until complete.
  std::string RestoreBytes() const;

 private:
  std::array<std::optional<std::string>, 16> entries_{};  // the colour as the terminal spelled it
};

}  // namespace platform::terminal
