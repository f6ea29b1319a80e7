/*
 * Walks a line once from left to right, carrying the current background along, and sorts its bytes
 * into characters that show and colour codes that do not. Each character keeps the background in
 * effect where it stands, so a code changes only what comes after it.
 */
#include "tools/common/coded_line.h"

#include <algorithm>
#include <optional>

namespace tools {
namespace {

// Background chosen by a colour code's third character: "0" to "7" select
// colours 0 to 7, every other character leaves the background as it is.
constexpr std::optional<std::uint8_t> BackgroundFor(char c) {
  if (c >= '0' && c <= '7') return static_cast<std::uint8_t>(c - '0');
  return std::nullopt;
}

}  // namespace

bool SelectsColour(char code_char) {
  return (code_char >= '0' && code_char <= '9') || (code_char >= 'A' && code_char <= 'F');
}

ShownLine ShowLine(std::string_view line) {
  ShownLine shown;
  std::uint8_t background = 0;
  const std::size_t n = line.size();
  auto show = [&](std::size_t index) {
    shown.chars.push_back({index, static_cast<std::uint8_t>(line[index]), background});
  };
  std::size_t i = 0;
  while (i < n) {
    if (line[i] != '@' || i + 1 == n) {
      show(i);
      i += 1;
    } else if (line[i + 1] != 'X') {
      // Both bytes are used up together, so in "@@X1F" the second "@" starts no code and "X1F"
      // shows as text.
      show(i);
      show(i + 1);
      i += 2;
    } else {
      ColourCode code;
      code.index = i;
      // In "ab@X1" the code starts at 2 of 5 bytes, so its length is min(4, 3) = 3: the background
      // becomes 1 and no foreground is read.
      code.length = std::min<std::size_t>(4, n - i);
      if (i + 2 < n) {
        code.background_char = line[i + 2];
        code.background_selects = SelectsColour(code.background_char);
        if (auto colour = BackgroundFor(code.background_char)) background = *colour;
      }
      if (i + 3 < n) {
        code.foreground_char = line[i + 3];
        code.foreground_selects = SelectsColour(code.foreground_char);
      }
      shown.codes.push_back(code);
      i += 4;
    }
  }
  shown.final_background = background;
  return shown;
}

}  // namespace tools
