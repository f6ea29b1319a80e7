// Text with inline "@X" colour codes: "@", "X", a background character and
// a foreground character.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace content {

// What a code's third character does to the background, and its fourth to
// the foreground: a colour, or nothing (the colour stays as it is).
std::optional<std::uint8_t> CodeBackground(char code_char);
std::optional<std::uint8_t> CodeForeground(char code_char);

// Writes the line at the cursor, obeying its colour codes, then light grey
// on black and a line end.
void RenderCodedLine(std::string_view line);
// Writes every line of the named text file with RenderCodedLine.
void RenderCodedFile(std::string_view file_name);
// Extracts the section with this key and draws all of it from the cursor.
void ShowMenuScreen(std::string_view key);

}  // namespace content
