/*
 * Splits a line into shown text and colour codes, and works out the colours each shown byte gets.
 * CodedPieceAt decides what stands at one position, and ShowLine walks the line with it, each
 * piece's length leading to the next. Both directions of the code share one table: reading
 * searches it by character, ColourCodeFor indexes it by colour. Nothing is kept between calls, so
 * a line's starting colours come in as arguments.
 */
#include "content/coded_line.h"

#include <algorithm>
#include <array>

namespace content {
namespace {

constexpr char kCodeStart = '@';
constexpr char kCodeMark = 'X';  // only a capital "X" makes "@" a code
constexpr std::size_t kCodeLength = 4;

// The sixteen code characters. "0" to "7" set either colour; "8" to "F"
// only the foreground, so as background characters they change nothing.
// Anything else, small "a" to "f" included, changes nothing either.
struct CodeColour {
  char code_char;
  std::uint8_t colour;
};
// The order matters: ColourCodeFor uses the colour as the index, so entry n must hold colour n.
constexpr std::array<CodeColour, 16> kCodeColours = {{
    {'0', 0},
    {'1', 1},
    {'2', 2},
    {'3', 3},
    {'4', 4},
    {'5', 5},
    {'6', 6},
    {'7', 7},
    {'8', 8},
    {'9', 9},
    {'A', 10},
    {'B', 11},
    {'C', 12},
    {'D', 13},
    {'E', 14},
    {'F', 15},
}};
constexpr std::uint8_t kBackgroundColours = 8;  // backgrounds are 0 to 7

std::optional<std::uint8_t> CodeColourOf(char code_char) {
  for (const CodeColour& entry : kCodeColours) {
    if (entry.code_char == code_char) return entry.colour;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::uint8_t> CodeBackground(char code_char) {
  const std::optional<std::uint8_t> colour = CodeColourOf(code_char);
  // "7" gives 7, but "9" stands for 9, which is no background, and so gives nothing.
  if (colour && *colour < kBackgroundColours) return colour;
  return std::nullopt;
}

std::optional<std::uint8_t> CodeForeground(char code_char) { return CodeColourOf(code_char); }

bool IsCodeChar(char code_char) { return CodeColourOf(code_char).has_value(); }

std::string ColourCodeFor(std::uint8_t background, std::uint8_t foreground) {
  // The remainder keeps the index inside the table, so 16 wraps round to 0. Background 1 and
  // foreground 14 give "@X1E".
  return {kCodeStart, kCodeMark, kCodeColours[background % kCodeColours.size()].code_char,
          kCodeColours[foreground % kCodeColours.size()].code_char};
}

CodedPiece CodedPieceAt(std::string_view line, std::size_t index) {
  const std::size_t n = line.size();
  CodedPiece piece;
  piece.index = index;
  // Testing for the last byte here keeps the next branch from reading past the end of the line.
  if (line[index] != kCodeStart || index + 1 == n) {
    piece.length = 1;
  } else if (line[index + 1] != kCodeMark) {
    // Taking both bytes at once means the second cannot start a code: "@@X1E" is text throughout.
    piece.length = 2;
  } else {
    piece.is_code = true;
    // Cut to what is left, so that index + length never passes the end: a line ending in "@X1"
    // gives length 3, with a background but no foreground.
    piece.length = std::min(kCodeLength, n - index);
    if (index + 2 < n) {
      piece.background_char = line[index + 2];
      piece.background = CodeBackground(piece.background_char);
    }
    if (index + 3 < n) {
      piece.foreground_char = line[index + 3];
      piece.foreground = CodeForeground(piece.foreground_char);
    }
  }
  return piece;
}

ShownLine ShowLine(std::string_view line, std::uint8_t foreground, std::uint8_t background) {
  ShownLine shown;
  for (std::size_t i = 0; i < line.size();) {
    const CodedPiece piece = CodedPieceAt(line, i);
    if (piece.is_code) {
      // The parameters serve as the running colours; a character that sets nothing leaves the
      // earlier colour in effect.
      if (piece.background) background = *piece.background;
      if (piece.foreground) foreground = *piece.foreground;
      shown.codes.push_back(piece);
    } else {
      for (std::size_t k = i; k < i + piece.length; ++k) {
        // In "a@X1Eb" the "a" gets index 0 and the starting colours, and the "b" index 5 with
        // background 1 and foreground 14.
        shown.chars.push_back({k, static_cast<std::uint8_t>(line[k]), background, foreground});
      }
    }
    i += piece.length;
  }
  // Can differ from the last character's background, as a code may follow that character.
  shown.final_background = background;
  return shown;
}

}  // namespace content
