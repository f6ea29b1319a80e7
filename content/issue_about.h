// What an issue says of itself, for a shelf of issues: the optional section
// "=About=", one field a line, "Title: ...", "Number: ...", "Date: ...",
// "Summary: ..." (Summary may take several lines, read as one text). The
// reader never shows the section; a shelf lists the issue by it. Values are
// the file's CP437 bytes, plain text without colour codes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace content {

inline constexpr std::string_view kAboutKey = "=About=";
// A title the shelf can show on one row beside its number and date.
inline constexpr std::size_t kAboutTitleLength = 60;
// Issue numbers run from 1 to this.
inline constexpr unsigned kAboutMostNumber = 99999;

// "YYYY-MM-DD", or "YYYY-MM" with day 0.
struct IssueDate {
  int year = 0;   // 1000 to 9999
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to the month's last; 0: the month alone
};

struct IssueAbout {
  std::string title{};               // empty: none given
  std::optional<unsigned> number{};  // 1 to kAboutMostNumber
  std::optional<IssueDate> date{};
  std::string summary{};  // its lines joined by single spaces
};

// What is wrong with a line of the section, counted from 1 after its marker.
struct AboutProblem {
  std::size_t line = 0;
  std::string message{};  // quotes the file's bytes visibly
};

struct ParsedAbout {
  IssueAbout about{};                    // the fields of the good lines
  std::vector<AboutProblem> problems{};  // every problem, in line order
};

// The lines between the section's marker line and its end line.
ParsedAbout ParseAbout(const std::vector<std::string>& lines);

// Where a shelf looks for the section: the file's first 64 KiB (as for the
// contents), so that a shelf of many issues reads little of each. The
// packer writes it right behind the contents. start is the file's first
// bytes; nullopt when no line "=About=" stands in them.
inline constexpr std::size_t kAboutWindow = 64 * 1024;
struct AboutAtStart {
  std::size_t marker_line = 0;       // the file line of "=About=", from 1
  std::vector<std::string> lines{};  // up to its "=End="
  bool ended = false;                // its "=End=" stands within the window
};
std::optional<AboutAtStart> FindAboutAtStart(std::string_view start);

// "2026-11-03" or "2026-11".
std::string DateText(const IssueDate& date);

// The shelf's order, newest first: by date (a month alone counts as older
// than any day of it), then by number; an issue without a date after every
// dated one, without a number after every numbered one of its date. False
// for a tie, so that a stable sort keeps the caller's order (the file
// names') among equals.
bool ComesBefore(const IssueAbout& a, const IssueAbout& b);

// Whether the issue says how new it is: a date or a number, what
// ComesBefore orders by.
bool GivesItsAge(const IssueAbout& about);

// Whether a shelf in ComesBefore's order stands newest first, as its words
// may say: whether one of its issues (each with an IssueAbout about) gives
// its age. Where none does, every pair is a tie and the shelf stands in its
// caller's order, which it names instead.
template <typename Issues>
bool ShelfIsNewestFirst(const Issues& issues) {
  // Iterators, not ranges: the web build's library has no ranges::any_of.
  return std::any_of(issues.begin(), issues.end(),
                     [](const auto& issue) { return GivesItsAge(issue.about); });
}

}  // namespace content
