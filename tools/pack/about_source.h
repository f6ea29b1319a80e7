// What the issue says of itself: About.txt, one field a line, "Title: ...",
// "Number: ...", "Date: YYYY-MM-DD" (or YYYY-MM), "Summary: ..." (which may
// take several lines). Blank lines and lines starting with "#" are for the
// author. It becomes the section =About=, which the reader never shows and a
// shelf of issues lists the issue by.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pack/magazine_pack.h"

namespace tools::pack {

struct AboutSourceLine {
  std::size_t number = 0;  // from 1
  std::string_view text;   // UTF-8
};

// One line of the packed section and the source line it came from.
struct PackedAboutLine {
  std::string text{};
  std::size_t source_line = 0;
};

// The section's lines in CP437, judged by the shelf's own rules; every
// problem goes to problems at the author's line, and then nothing is packed.
std::vector<PackedAboutLine> PackAbout(std::string_view path, const std::vector<AboutSourceLine>& lines,
                                       std::vector<PackProblem>& problems);

}  // namespace tools::pack
