#include "content/magazine_menu.h"

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/magazine.h"
#include "content/menu_contents.h"
#include "content/text_file.h"
#include "platform/console.h"

namespace content {
namespace {

constexpr std::string_view kSite = "ReadContents";

// The marker-like lines of the file, and the contents section's lines with
// the file line of its marker; nullopt when the file cannot be read.
struct MagazineOutline {
  std::set<std::string> markers{};
  std::optional<std::size_t> contents_marker{};
  std::vector<std::string> contents{};
};

std::optional<MagazineOutline> ReadOutline() {
  TextFile file;
  if (file.OpenRead(kMagazineFileName) != 0) return std::nullopt;
  MagazineOutline outline;
  bool in_contents = false;
  bool contents_done = false;
  for (std::size_t number = 1;; ++number) {
    bool at_end = false;
    if (file.AtEnd(at_end) != 0) return std::nullopt;
    if (at_end) break;
    Line line;
    if (file.ReadLine(line) != 0) return std::nullopt;
    if (in_contents) {
      // As the extraction copies a section: up to its end line, or the end of the text.
      if (line == kEndLine) {
        in_contents = false;
        contents_done = true;
      } else {
        outline.contents.push_back(line);
      }
    } else if (!contents_done && line == kContentsKey) {
      in_contents = true;
      outline.contents_marker = number;
    }
    if (line.size() >= 2 && line.front() == '=' && line.back() == '=') outline.markers.insert(line);
  }
  file.Close();
  return outline;
}

// The entries live as long as the run: the ring's table points into them.
std::deque<ContentsEntry> Entries;
std::vector<MenuEntry> Table;

[[noreturn]] void Refuse(std::size_t marker, const ContentsProblem& problem) {
  std::string site(kSite);
  site += ", ";
  site += std::string(kContentsKey);
  if (problem.line != 0) site += " line " + std::to_string(marker + problem.line);
  site += ": " + problem.message;
  platform::RunError(kFileNotFound, site);
}

}  // namespace

MenuEntries LoadMenuEntries() {
  const std::optional<MagazineOutline> outline = ReadOutline();
  if (!outline || !outline->contents_marker) return MenuTable;
  const std::size_t marker = *outline->contents_marker;
  const ParsedContents parsed = ParseContents(outline->contents);
  if (!parsed.problems.empty()) Refuse(marker, parsed.problems.front());
  for (std::size_t i = 0; i < parsed.entries.size(); ++i) {
    const std::string& key = parsed.entries[i].section_key;
    if (!key.empty() && !outline->markers.contains(key))
      Refuse(marker,
             {i + 1, "entry " + std::to_string(i + 1) + " opens " + key + ", and there is no such section"});
  }
  // A list shorter than the ring's seven rows goes round it as often as it takes.
  Entries.clear();
  Table.clear();
  do {
    for (const ContentsEntry& entry : parsed.entries) Entries.push_back(entry);
  } while (Entries.size() < static_cast<std::size_t>(kMenuRows));
  for (const ContentsEntry& entry : Entries) Table.push_back({entry.title, entry.section_key});
  return Table;
}

bool MagazineHasSection(std::string_view key) {
  const std::optional<MagazineOutline> outline = ReadOutline();
  return !outline || outline->markers.contains(std::string(key));
}

}  // namespace content
