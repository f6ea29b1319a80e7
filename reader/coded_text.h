// Drawing text with inline "@X" colour codes (content/coded_line.h holds
// the rule) on the console.
#pragma once

#include <string_view>

namespace reader {

// Writes the line at the cursor, obeying its colour codes, then light grey
// on black and a line end.
void RenderCodedLine(std::string_view line);
// Writes every line of the named text file with RenderCodedLine.
void RenderCodedFile(std::string_view file_name);
// Extracts the section with this key and draws all of it from the cursor.
void ShowMenuScreen(std::string_view key);

}  // namespace reader
