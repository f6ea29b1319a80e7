// The menu's source: Contents.txt, one entry a line, in the order of the
// menu. "Title | =Key=" opens a section, "Title | QUIT" (or "QUIT" alone)
// leaves; the title is centred in the menu's 18 columns unless written in
// double quotes, which keep it as typed. A third part "| start" marks the
// entry the bar starts on (else the first). Blank lines and lines starting
// with "#" are for the author.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pack/magazine_pack.h"

namespace tools::pack {

struct ContentsSourceLine {
  std::size_t number = 0;  // from 1
  std::string_view text;   // UTF-8
};

// One line of the packed contents section and the source line it came from.
struct PackedContentsLine {
  std::string text{};
  std::size_t source_line = 0;
};

// The contents section's lines as the reader reads them, checked against
// the keys of the sections packed with it and by the reader's own rules;
// every problem goes to problems, at the author's line and in the author's
// words.
std::vector<PackedContentsLine> PackContents(std::string_view path,
                                             const std::vector<ContentsSourceLine>& lines,
                                             const std::vector<std::string>& section_keys,
                                             std::vector<PackProblem>& problems);

}  // namespace tools::pack
