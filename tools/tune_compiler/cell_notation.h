// One pattern cell in row notation: "C#4 A3", "... C2", "===", "I12".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tools::tune_compiler {

struct Cell {
  std::uint8_t note = 0;    // 0 none, 1..96 a note, 0x7F key off, 0x80 instrument change
  std::uint8_t effect = 0;  // the effect, or the instrument number of a change
};

struct ParsedCell {
  Cell cell{};
  std::string error{};  // empty when the cell is good
};

ParsedCell ParseCell(std::string_view text);

// "C-4" -> the note byte that sounds C4 (48: block 3, the table's last
// semitone); 0 when not a note, C-0 and above C-8 included.
std::uint8_t ParseNote(std::string_view text);

// What is wrong with an effect byte, or "" when the player acts on it.
std::string CheckEffect(std::uint8_t effect);

}  // namespace tools::tune_compiler
