#include "content/menu_contents.h"

#include "content/line_scanner.h"
#include "content/magazine_file.h"
#include "content/menu_table.h"

namespace content {

bool IsSectionKeyForm(std::string_view key) {
  if (key.size() < 3 || key.front() != '=' || key.back() != '=' || key == kEndLine) return false;
  for (char c : key.substr(1, key.size() - 2)) {
    if (c <= ' ' || c > '~' || c == '=') return false;
  }
  return true;
}

std::optional<ContentsAtStart> FindContentsAtStart(std::string_view start) {
  start = start.substr(0, kContentsWindow);
  std::optional<ContentsAtStart> found;
  for (std::size_t number = 1; HasLine(start); ++number) {
    const TextLine line = FirstLine(start);
    start.remove_prefix(line.length + line.line_end);
    if (found) {
      if (line.kept == kEndLine) {
        found->ended = true;
        return found;
      }
      found->lines.push_back(line.kept);
    } else if (line.kept == kContentsKey) {
      found = ContentsAtStart{number, {}, false};
    } else if (IsSectionKeyForm(line.kept)) {
      return std::nullopt;
    }
  }
  return found;
}

std::string ContentsLine(std::string_view title, std::string_view section_key) {
  std::string line(title);
  if (line.size() < kTitleLength) line.append(kTitleLength - line.size(), ' ');
  return line + kContentsSeparator + std::string(section_key);
}

ParsedContents ParseContents(const std::vector<std::string>& lines) {
  ParsedContents parsed;
  auto problem = [&](std::size_t line, std::string message) {
    parsed.problems.push_back({line, std::move(message)});
  };
  bool quit = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::size_t number = i + 1;
    const std::size_t bar = line.find(kContentsSeparator);
    if (bar == std::string_view::npos) {
      problem(number, "\"" + std::string(line.substr(0, 40)) +
                          "\" is no entry: write TITLE|=Key=, or TITLE| for QUIT");
      continue;
    }
    const std::string_view title = line.substr(0, bar);
    const std::string_view key = line.substr(bar + 1);
    if (key.empty()) quit = true;
    bool good = true;
    if (title.size() > kTitleLength) {
      problem(number, "the title \"" + std::string(title) + "\" is " + std::to_string(title.size()) +
                          " characters; the menu shows " + std::to_string(kTitleLength));
      good = false;
    } else if (title.find_first_not_of(' ') == std::string_view::npos) {
      problem(number, "the entry has no title");
      good = false;
    }
    if (!key.empty() && (!IsSectionKeyForm(key) || key == kContentsKey)) {
      problem(number,
              "\"" + std::string(key) + "\" cannot be a section key (write =Name=, or nothing for QUIT)");
      good = false;
    }
    if (!good) continue;
    ContentsEntry entry;
    entry.title = std::string(title);
    entry.title.append(kTitleLength - title.size(), ' ');
    entry.section_key = std::string(key);
    parsed.entries.push_back(std::move(entry));
  }
  if (lines.size() < kFewestEntries || lines.size() > kMostEntries) {
    problem(0, "the menu has " + std::to_string(lines.size()) + " entries; it takes " +
                   std::to_string(kFewestEntries) + " to " + std::to_string(kMostEntries));
  }
  if (!quit) problem(0, "the menu has no QUIT entry (a line TITLE| with no key)");
  return parsed;
}

}  // namespace content
