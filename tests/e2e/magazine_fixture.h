// Small magazine files for the end-to-end tests, written as the reader
// expects them: CP437, CR LF line ends.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct Section {
  std::string key;                 // "=Cover="
  std::vector<std::string> lines;  // content, "@X" codes as text
};

std::string PackMagazine(const std::vector<Section>& sections);

// Numbered lines "<name> line N" for a long article.
std::vector<std::string> NumberedLines(const std::string& name, int count);

// A complete fixture issue: a one-line cover, a menu screen, and every menu
// entry's section with a recognisable first line; "=Opener=" has 100 lines.
std::vector<Section> StandardIssue();

}  // namespace e2e
