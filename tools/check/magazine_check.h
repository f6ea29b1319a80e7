// The checker's findings on a magazine file, from its bytes alone. Lines are
// read as the reader reads them: a CR ends a line (an LF right behind it
// belongs to the line end), a lone LF is text, a Ctrl-Z ends the text, and
// a line keeps its first 255 characters. Pure, so that it can be fed anything.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// One thing in the file that the reader would show otherwise than meant.
struct Finding {
  std::size_t line = 0;  // counted as the reader counts lines, from 1
  std::string message{};
};

// Every finding, in the order of their lines.
std::vector<Finding> CheckMagazine(std::string_view bytes);

// "file:line: message".
std::string FormatFinding(std::string_view file_name, const Finding& finding);

}  // namespace tools
