// The colour-code rule of one line of text: which bytes the reader shows,
// where the "@X" codes stand and what each of them does. A code is "@", "X",
// a background character and a foreground character. Pure, over bytes: the
// renderer draws from it, and the authoring tools judge lines by it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/screen_model.h"

namespace content {

// Every line ends in light grey on black, so the next one starts there.
inline constexpr std::uint8_t kLineForeground = 7;
inline constexpr std::uint8_t kLineBackground = 0;

// The screen's width, and the widest line the pager shows without
// wrapping: a line of as many visible characters as the screen is wide
// wraps after its last column, and its line end then moves one row further.
inline constexpr std::size_t kScreenColumns = platform::pc::kColumns;
inline constexpr std::size_t kWidestLine = kScreenColumns - 1;

// What a code's third character does to the background, and its fourth to
// the foreground: a colour, or nothing (the colour stays as it is).
std::optional<std::uint8_t> CodeBackground(char code_char);
std::optional<std::uint8_t> CodeForeground(char code_char);
// One of the sixteen code characters, "0" to "9" and "A" to "F" (as
// background, "8" to "F" keep the background all the same).
bool IsCodeChar(char code_char);

// The code for a background and a foreground of 0 to 15 (as background,
// 8 to 15 keep the background as it is).
std::string ColourCodeFor(std::uint8_t background, std::uint8_t foreground);

// One step through a line: text that is shown, or one colour code.
struct CodedPiece {
  bool is_code = false;
  std::size_t index = 0;                     // byte position of the text, or of the code's "@"
  std::size_t length = 0;                    // text: 1, or 2 for an "@" and the character behind it;
                                             // a code: 4, or 2 or 3 when the line ends inside it
  char background_char = 0;                  // a code's third character; 0 when cut off before it
  char foreground_char = 0;                  // its fourth; likewise
  std::optional<std::uint8_t> background{};  // the colour the code sets, if any
  std::optional<std::uint8_t> foreground{};
};

// The piece that starts at index (below line.size()). The next one starts
// at index + length. An "@" without a capital "X" behind it is text, and so
// is the character behind it; a last "@" is text.
CodedPiece CodedPieceAt(std::string_view line, std::size_t index);

// One character that the renderer writes, in screen order, with the
// colours in effect when it is written.
struct ShownChar {
  std::size_t index = 0;  // byte position in the line, from 0
  std::uint8_t byte = 0;  // the CP437 byte written
  std::uint8_t background = 0;
  std::uint8_t foreground = 0;
};

struct ShownLine {
  std::vector<ShownChar> chars{};
  std::vector<CodedPiece> codes{};    // the colour codes, in order
  std::uint8_t final_background = 0;  // in effect after the last character
};

// The whole line taken apart, from the colours it starts in.
ShownLine ShowLine(std::string_view line, std::uint8_t foreground = kLineForeground,
                   std::uint8_t background = kLineBackground);

}  // namespace content
