// How the reader shows one line of coded text: which bytes reach the screen
// and in which background, and where the "@X" colour codes stand. The
// authoring tools share this so that the packer's padding and the checker's
// findings agree with the colour-code renderer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tools {

// The widest line the pager shows without wrapping: a line of 80 visible
// characters wraps after column 80, and its line end then moves one row further.
inline constexpr std::size_t kWidestLine = 79;
// Of a longer line the reader keeps this many bytes.
inline constexpr std::size_t kMaxLineBytes = 255;

// One character that the renderer writes, in screen order.
struct ShownChar {
  std::size_t index = 0;        // byte position in the line, from 0
  std::uint8_t byte = 0;        // the CP437 byte written
  std::uint8_t background = 0;  // background colour in effect, 0 to 7
};

// One "@X" colour code.
struct ColourCode {
  std::size_t index = 0;            // byte position of its "@", from 0
  std::size_t length = 0;           // 4, or 2 or 3 when the line ends inside it
  char background_char = 0;         // 0 when cut off before it
  char foreground_char = 0;         // 0 when cut off before it
  bool background_selects = false;  // "0" to "9" or "A" to "F"
  bool foreground_selects = false;  // likewise
};

struct ShownLine {
  std::vector<ShownChar> chars{};
  std::vector<ColourCode> codes{};
  std::uint8_t final_background = 0;  // in effect after the last character
};

// A line as the renderer takes it apart, starting on a black background:
// "@X" and the two characters behind it are taken out, "@" before any other
// character shows both, a last "@" shows itself.
ShownLine ShowLine(std::string_view line);

// True for the characters that a colour code takes as meaningful, "0" to
// "9" and "A" to "F" (as background, "8" to "F" keep the background).
bool SelectsColour(char code_char);

}  // namespace tools
