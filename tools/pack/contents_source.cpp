#include "tools/pack/contents_source.h"

#include <algorithm>

#include "content/menu_contents.h"
#include "content/menu_table.h"
#include "tools/common/nearest_name.h"

namespace tools {
namespace {

constexpr std::string_view kQuit = "QUIT";

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Centred in the menu's columns, the odd space on the right.
std::string Centred(const std::string& title) {
  if (title.size() >= content::kTitleLength) return title;
  const std::size_t left = (content::kTitleLength - title.size()) / 2;
  return std::string(left, ' ') + title;
}

}  // namespace

std::vector<std::string> PackContents(std::string_view path, const std::vector<ContentsSourceLine>& lines,
                                      const std::vector<std::string>& section_keys,
                                      std::vector<PackProblem>& problems) {
  std::vector<std::string> packed;
  std::vector<std::string> seen;
  const std::size_t problems_before = problems.size();
  for (const ContentsSourceLine& source : lines) {
    auto refuse = [&](std::size_t column, std::string message) {
      problems.push_back({std::string(path), source.number, column, std::move(message)});
    };
    const std::string_view line = Trim(source.text);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t bar = line.find('|');
    std::string_view title = line == kQuit ? kQuit : Trim(line.substr(0, bar));
    std::string_view key = line == kQuit                   ? kQuit
                           : bar == std::string_view::npos ? ""
                                                           : Trim(line.substr(bar + 1));
    if (line != kQuit && bar == std::string_view::npos) {
      refuse(1, "no \"|\": write an entry as Title | =Key=, or QUIT");
      continue;
    }
    if (key.find('|') != std::string_view::npos) {
      refuse(1, "a title cannot hold \"|\"; it parts the title from the key");
      continue;
    }
    // Columns in characters are bytes here: a key is plain ASCII.
    const auto key_column = [&] { return static_cast<std::size_t>(key.data() - source.text.data()) + 1; };
    const bool as_typed = title.size() >= 2 && title.front() == '"' && title.back() == '"';
    if (as_typed) title = title.substr(1, title.size() - 2);
    const ConvertedLine converted = ConvertLine(title);
    if (!converted.problems.empty()) {
      for (const LineProblem& problem : converted.problems)
        refuse(problem.column + (as_typed ? 1 : 0), problem.message);
      continue;
    }
    if (converted.bytes.size() > content::kTitleLength) {
      refuse(1, "the title \"" + std::string(title) + "\" is " + std::to_string(converted.bytes.size()) +
                    " characters; the menu shows " + std::to_string(content::kTitleLength));
      continue;
    }
    if (Trim(converted.bytes).empty()) {
      refuse(1, "the entry has no title");
      continue;
    }
    std::string section;
    if (key != kQuit) {
      section = !key.empty() && key.front() == '=' ? std::string(key) : "=" + std::string(key) + "=";
      if (!content::IsSectionKeyForm(section) || section == content::kContentsKey ||
          section == content::kMenuKey) {
        refuse(key_column(),
               "\"" + std::string(key) + "\" cannot be an entry's section: write =Name= or QUIT");
        continue;
      }
      if (std::find(section_keys.begin(), section_keys.end(), section) == section_keys.end()) {
        std::string message = "no section " + section + " is packed for this entry";
        if (auto near = NearestName(section, section_keys)) message += "; did you mean " + *near + "?";
        refuse(key_column(), message);
        continue;
      }
      if (std::find(seen.begin(), seen.end(), section) != seen.end()) {
        refuse(key_column(), "a second entry opens " + section + "; give each section one entry");
        continue;
      }
      seen.push_back(section);
    }
    packed.push_back(content::ContentsLine(as_typed ? converted.bytes : Centred(converted.bytes), section));
  }
  if (problems.size() == problems_before) {
    // The counts and the QUIT entry, by the reader's own rule.
    for (const content::ContentsProblem& problem : content::ParseContents(packed).problems)
      if (problem.line == 0) problems.push_back({std::string(path), 0, 0, problem.message});
  }
  return packed;
}

}  // namespace tools
