/*
 * Turns the author's lines into packed ones in two passes: each kept line is trimmed and converted
 * by itself, then ParseAbout judges the converted lines together.
 */
#include "tools/pack/about_source.h"

#include "content/issue_about.h"

namespace tools::pack {
namespace {

// The result is a view into the same buffer, which PackAbout's column arithmetic relies on.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::vector<PackedAboutLine> PackAbout(std::string_view path, const std::vector<AboutSourceLine>& lines,
                                       std::vector<PackProblem>& problems) {
  std::vector<PackedAboutLine> packed;
  bool refused = false;
  for (const AboutSourceLine& source : lines) {
    const std::string_view line = Trim(source.text);
    if (line.empty() || line.front() == '#') continue;
    const ConvertedLine converted = ConvertLine(line);
    // Bytes trimmed from the front: with two leading spaces, a problem at column 3 is reported at
    // 5.
    const std::size_t indent = static_cast<std::size_t>(line.data() - source.text.data());
    for (const LineProblem& problem : converted.problems)
      problems.push_back({std::string(path), source.number, indent + problem.column, problem.message});
    refused = refused || !converted.problems.empty();
    // A line with problems is kept too, so ParseAbout still sees its field.
    packed.push_back({converted.bytes, source.number});
  }
  std::vector<std::string> texts;
  for (const PackedAboutLine& line : packed) texts.push_back(line.text);
  for (const content::AboutProblem& problem : content::ParseAbout(texts).problems) {
    problems.push_back({std::string(path), packed[problem.line - 1].source_line, 1, problem.message});
    refused = true;
  }
  if (refused) packed.clear();
  return packed;
}

}  // namespace tools::pack
