/*
 * Builds the menu from the contents section at the start of the magazine file and checks that
 * sections exist before they are opened. LoadMenu peeks at the first buffer, parses the contents,
 * then reads the whole file for its section markers; RequireSection makes the same pass for one
 * key. Entries holds the strings, and Table the rows that refer to them. An unreadable file goes
 * unreported here, while bad contents or a missing section end the program.
 */
#include "reader/magazine_menu.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/menu_contents.h"
#include "content/menu_ring.h"
#include "content/nearest_name.h"
#include "platform/console/console.h"
#include "reader/magazine.h"
#include "reader/text_file.h"

namespace reader {
namespace {

using content::ContentsAtStart;
using content::ContentsEntry;
using content::ContentsProblem;
using content::FindContentsAtStart;
using content::IsSectionKeyForm;
using content::kContentsKey;
using content::kContentsWindow;
using content::kMenuRows;
using content::MenuEntry;
using content::MenuTable;
using content::ParseContents;
using content::ParsedContents;

constexpr std::string_view kSite = "ReadContents";

// The lines of the form "=Name=" in the whole file, in the order they first
// stand; nullopt when it cannot be read.
std::optional<std::vector<std::string>> ReadMarkers() {
  TextFile file;
  if (file.OpenRead(kMagazineFileName) != 0) return std::nullopt;
  std::vector<std::string> markers;
  std::set<std::string> seen;
  for (;;) {
    bool at_end = false;
    if (file.AtEnd(at_end) != 0) return std::nullopt;
    if (at_end) break;
    Line line;
    if (file.ReadLine(line) != 0) return std::nullopt;
    // A repeated marker is listed once, at its first place, which is where ExtractSection starts
    // its copy.
    if (IsSectionKeyForm(line) && seen.insert(line).second) markers.push_back(line);
  }
  file.Close();
  return markers;
}

// The contents section at the start of the file, if it has one.
std::optional<ContentsAtStart> ReadContentsAtStart() {
  TextFile file;
  std::string_view start;
  if (file.OpenRead(kMagazineFileName) != 0 || file.PeekStart(start) != 0) return std::nullopt;
  // start views the buffer inside file, so it is searched while file still exists.
  std::optional<ContentsAtStart> found = FindContentsAtStart(start);
  file.Close();
  return found;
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
  platform::console::RunError(kFileNotFound, site);
}

}  // namespace

LoadedMenu LoadMenu() {
  const std::optional<ContentsAtStart> contents = ReadContentsAtStart();
  if (!contents) return {MenuTable, content::kBuiltInFirstSelection};
  const std::size_t marker = contents->marker_line;
  if (!contents->ended)
    Refuse(marker, {0, "no \"=End=\" within the first " + std::to_string(kContentsWindow / 1024) + " KiB"});
  const ParsedContents parsed = ParseContents(contents->lines);
  if (!parsed.problems.empty()) Refuse(marker, parsed.problems.front());
  const std::optional<std::vector<std::string>> markers = ReadMarkers();
  // When the markers could not be read, the check is skipped and the menu is still built.
  for (std::size_t i = 0; markers && i < parsed.entries.size(); ++i) {
    const std::string& key = parsed.entries[i].section_key;
    if (!key.empty() && std::find(markers->begin(), markers->end(), key) == markers->end())
      Refuse(marker,
             {i + 1, "entry " + std::to_string(i + 1) + " opens " + key + ", and there is no such section"});
  }
  // A list shorter than the ring's seven rows goes round it as often as it takes.
  Entries.clear();
  Table.clear();
  // Whole rounds are added until there are at least seven rows: 3 entries become 9, while 7 stay
  // 7. The loop needs at least one entry to end. The copies go behind the first round, so
  // start_entry still points at the same entry.
  do {
    for (const ContentsEntry& entry : parsed.entries) Entries.push_back(entry);
  } while (Entries.size() < static_cast<std::size_t>(kMenuRows));
  for (const ContentsEntry& entry : Entries) Table.push_back({entry.title, entry.section_key});
  return {Table, static_cast<std::int16_t>(parsed.start_entry)};
}

void RequireSection(std::string_view key) {
  const std::optional<std::vector<std::string>> markers = ReadMarkers();
  // Only lines of the form "=Name=" are in the list, so key must have that form to be found.
  if (!markers || std::find(markers->begin(), markers->end(), key) != markers->end()) return;
  std::string site = "ExtractSection, finding " + std::string(key) + " in " + std::string(kMagazineFileName);
  if (const std::optional<std::string> near = content::NearestName(key, *markers)) {
    site += " (did you mean " + *near + "?)";
  } else if (!markers->empty()) {
    std::string keys;
    for (const std::string& marker : *markers) keys += (keys.empty() ? "" : " ") + marker;
    site += " (it holds " + keys + ")";
  }
  platform::console::RunError(kFileNotFound, site);
}

}  // namespace reader
