#include "content/coded_text.h"

#include <array>

#include "content/magazine.h"
#include "content/text_file.h"
#include "platform/console.h"

namespace content {
namespace {

constexpr std::uint8_t kLineForeground = 7;  // light grey, at every line's end
constexpr std::uint8_t kLineBackground = 0;  // black

// The sixteen code characters. "0" to "7" set either colour; "8" to "F"
// only the foreground, so as background characters they change nothing.
// Anything else, small "a" to "f" included, changes nothing either.
struct CodeColour {
  char code_char;
  std::uint8_t colour;
};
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

void Write(char ch) { platform::WriteChar(static_cast<std::uint8_t>(ch)); }

}  // namespace

std::optional<std::uint8_t> CodeBackground(char code_char) {
  const std::optional<std::uint8_t> colour = CodeColourOf(code_char);
  if (colour && *colour < kBackgroundColours) return colour;
  return std::nullopt;
}

std::optional<std::uint8_t> CodeForeground(char code_char) { return CodeColourOf(code_char); }

void RenderCodedLine(std::string_view line) {
  const std::size_t n = line.size();
  std::size_t i = 0;
  while (i < n) {
    if (line[i] != '@') {
      Write(line[i]);
      i += 1;
    } else if (i + 1 == n) {
      Write('@');
      i += 1;
    } else if (line[i + 1] != 'X') {
      // An "@" without a capital "X" is text, and so is the character behind it.
      Write('@');
      Write(line[i + 1]);
      i += 2;
    } else {
      // A colour code; it may be cut short by the line's end.
      if (i + 2 < n) {
        if (const auto colour = CodeBackground(line[i + 2])) platform::SetBackground(*colour);
      }
      if (i + 3 < n) {
        if (const auto colour = CodeForeground(line[i + 3])) platform::SetForeground(*colour);
      }
      i += 4;
    }
  }
  platform::SetForeground(kLineForeground);
  platform::SetBackground(kLineBackground);
  platform::WriteLineEnd();
}

void RenderCodedFile(std::string_view file_name) {
  constexpr std::string_view kSite = "RenderCodedFile";
  // A handle of its own: the file may be open for writing elsewhere, and
  // what was flushed there is read here.
  TextFile file;
  Check(file.OpenRead(file_name), kSite, "opening", file_name);
  Line line;
  for (;;) {
    bool at_end = false;
    Check(file.AtEnd(at_end), kSite, "reading", file_name);
    if (at_end) break;
    Check(file.ReadLine(line), kSite, "reading", file_name);
    RenderCodedLine(line);
  }
  Check(file.Close(), kSite, "closing", file_name);
}

void ShowMenuScreen(std::string_view key) {
  constexpr std::string_view kSite = "ShowMenuScreen";
  ExtractSection(key);
  Check(TempSectionFile.Flush(), kSite, "flushing", kTempSectionFileName);
  RenderCodedFile(kTempSectionFileName);
  Check(TempSectionFile.Close(), kSite, "closing", kTempSectionFileName);
  Check(MagazineFile.Close(), kSite, "closing", kMagazineFileName);
}

}  // namespace content
