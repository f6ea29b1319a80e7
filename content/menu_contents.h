// The menu as a magazine can give it: the contents section lists the
// entries in order, one a line, "TITLE|KEY" with the title as the ring shows
// it (at most 18 characters, padded to 18) and the key of the section the
// entry opens; an empty key is a QUIT entry. One line may end in "|start":
// the bar starts on that entry; without it, on the first. Without the
// section the menu is the table in menu_table.h, and the bar starts on its
// entry 4.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace content {

inline constexpr std::string_view kContentsKey = "=Contents=";
inline constexpr char kContentsSeparator = '|';
// A list shorter than the seven rows goes round the ring more than once.
inline constexpr std::size_t kFewestEntries = 1;
inline constexpr std::size_t kMostEntries = 99;
// "TITLE|KEY|start": the entry the bar stands on when the menu first shows.
inline constexpr std::string_view kStartMark = "start";

struct ContentsEntry {
  std::string title{};        // 18 characters
  std::string section_key{};  // empty: leave the program
};

// The rules a contents section can break: one of its lines, or the section
// as a whole (so that the packer can say it in its authors' words).
enum class ContentsRule {
  kEntry,       // a line that is no entry, a title too long or empty, a bad key
  kOneEntry,    // a second entry opens a section that one before opens
  kEntryCount,  // fewer than 1 or more than 99 entries
  kQuitEntry,   // no entry leaves
  kOneStart,    // more than one entry is marked start
};

// What is wrong with the section, at the content line counted from 1, or 0
// for the section as a whole. Messages quote the file's bytes visibly.
struct ContentsProblem {
  std::size_t line = 0;
  std::string message{};
  ContentsRule rule = ContentsRule::kEntry;
};

struct ParsedContents {
  std::vector<ContentsEntry> entries{};     // those of the good lines
  std::vector<ContentsProblem> problems{};  // every problem; the menu holds only with none
  std::size_t start_entry = 1;              // the entry marked start, from 1; else the first
};

// The lines between the contents section's marker line and its end line.
ParsedContents ParseContents(const std::vector<std::string>& lines);

// Where the reader looks for the contents section: as the first section of
// the file, within its first 64 KiB, so that a file without one is read no
// further than it always was. start is the file's first bytes.
inline constexpr std::size_t kContentsWindow = 64 * 1024;
struct ContentsAtStart {
  std::size_t marker_line = 0;       // the file line of "=Contents=", from 1
  std::vector<std::string> lines{};  // up to its "=End="
  bool ended = false;                // its "=End=" stands within the window
};
// nullopt when the first line of the form "=Name=" is not "=Contents=".
std::optional<ContentsAtStart> FindContentsAtStart(std::string_view start);

// A line "=Name=" that can be a section key: a name of printable
// characters without spaces or equals signs; never "=End=".
bool IsSectionKeyForm(std::string_view key);

// The line the packer writes for one entry: the title padded to 18, and the
// start mark when the bar starts on it.
std::string ContentsLine(std::string_view title, std::string_view section_key, bool start = false);

}  // namespace content
