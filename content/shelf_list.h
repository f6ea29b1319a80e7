// The shelf: a folder's issues as one list, newest first, each on one row
// of the shelf screen (its title, number and date, from its About section,
// else its file name), seven rows in view around a bar as in the menu.
// Pure: the folder is read, and the screen drawn, elsewhere.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/issue_about.h"

namespace content {

// A magazine file on a shelf is named so: "issue-9.dat", in any case.
inline constexpr std::string_view kIssueExtension = ".dat";
// A shelf lists at most this many; a folder of more lists the first by name.
inline constexpr std::size_t kMostIssues = 999;
// Seven rows in view, the bar on the middle one, as in the menu.
inline constexpr int kShelfRows = 7;

struct ShelfIssue {
  std::string file_name{};  // in the folder, as the file system spells it
  IssueAbout about{};       // what the issue says of itself; empty without an About
};

// A name the shelf lists: more than the extension, and not hidden.
bool IsIssueFileName(std::string_view name);

// Newest first (ComesBefore), and by file name among equals.
void OrderShelf(std::vector<ShelfIssue>& issues);

// Outside text as the screen may show it: CP437 bytes, none that the
// console acts on (7, 8, 10, 13 become "?").
std::string ShownBytes(std::string_view cp437);

// The file's name as the screen shows it, without its extension: in CP437,
// with what could act on a terminal spelled out by the visible-text rule
// and a character without a glyph shown as "?".
std::string ShownFileName(std::string_view file_name);

// The issue's row, exactly width columns: its title (or file name) on the
// left, cut to fit, then "No. 9" and the date on the right where given.
std::string ShelfRow(const ShelfIssue& issue, std::size_t width);

// The entry (from 0) that row slot 0 to 6 shows with selection under the
// bar on slot 3, rolling round as the menu does; nothing on a slot that
// would show an entry a second time in a list shorter than the rows.
std::optional<std::size_t> ShelfRowEntry(std::size_t count, std::size_t selection, int slot);

// The summary in lines of at most width columns, broken at spaces, at
// most lines of them (the last ending in "..." when more was left).
std::vector<std::string> SummaryLines(std::string_view summary, std::size_t width, std::size_t lines);

}  // namespace content
