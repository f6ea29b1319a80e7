/*
 * Finds the contents section near the front of a magazine file, formats one of its lines, and
 * turns its lines into menu entries. FindContentsAtStart splits raw bytes with FirstLine and hands
 * back the section's lines, the form ParseContents takes; ContentsLine produces the same line
 * layout that ParseContents reads. ParseContents does not stop at a bad line: it gathers problems
 * beside the entries, so a caller must find the problem list empty before using the entries.
 */
#include "content/menu_contents.h"

#include "content/issue_about.h"
#include "content/line_scanner.h"
#include "content/magazine_file.h"
#include "content/menu_table.h"
#include "platform/pc/visible_text.h"

namespace content {

// The shortest key is three characters, such as "=A=". Spaces, control characters, bytes above "~"
// and an inner "=" are refused, whether char is signed or not. The end line has the same shape, so
// it is excluded by name.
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
  // HasLine guarantees that FirstLine takes at least one byte, so the loop always moves on.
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
      // Tested before the key form below, which would otherwise take this marker for another
      // section's. Once it is found, marker-like lines count as content until the end line.
      found = ContentsAtStart{number, {}, false};
    } else if (IsSectionKeyForm(line.kept)) {
      // Another section's marker comes first, so the search gives up instead of reading on through
      // that section.
      return std::nullopt;
    }
  }
  return found;
}

// A short title is padded with spaces to kTitleLength; a longer one is written uncut, and
// ParseContents would report it. An empty section_key gives a QUIT line.
std::string ContentsLine(std::string_view title, std::string_view section_key, bool start) {
  std::string line(title);
  if (line.size() < kTitleLength) line.append(kTitleLength - line.size(), ' ');
  line += kContentsSeparator + std::string(section_key);
  if (start) line += kContentsSeparator + std::string(kStartMark);
  return line;
}

namespace {

// File text in a message: its bytes shown as the reader shows them, and any
// that would act on a terminal spelled out.
std::string Quoted(std::string_view bytes) {
  return "\"" + platform::pc::VisibleText(bytes, platform::pc::QuotedBytes::kCp437) + "\"";
}

}  // namespace

ParsedContents ParseContents(const std::vector<std::string>& lines) {
  ParsedContents parsed;
  auto problem = [&](std::size_t line, std::string message, ContentsRule rule = ContentsRule::kEntry) {
    parsed.problems.push_back({line, std::move(message), rule});
  };
  bool quit = false;
  std::size_t first_start = 0;                              // the first entry marked start
  std::vector<std::pair<std::string, std::size_t>> opened;  // key, the entry (line) that opens it
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::size_t number = i + 1;
    const std::size_t bar = line.find(kContentsSeparator);
    if (bar == std::string_view::npos) {
      problem(number, Quoted(line.substr(0, 40)) + " is no entry: write TITLE|=Key=, or TITLE| for QUIT");
      continue;
    }
    const std::string_view title = line.substr(0, bar);
    std::string_view key = line.substr(bar + 1);
    // "|start" behind the key marks the entry; a key never ends so, since it ends in "=".
    const std::string mark = std::string(1, kContentsSeparator) + std::string(kStartMark);
    // The mark includes its bar, so "TITLE||start" is a QUIT entry marked start, while
    // "TITLE|start" leaves "start" as a key and is refused.
    const bool start = key.size() >= mark.size() && key.substr(key.size() - mark.size()) == mark;
    if (start) key.remove_suffix(mark.size());
    // Noted before the title is checked, so a QUIT line with a bad title is not also reported as a
    // missing QUIT.
    if (key.empty()) quit = true;
    bool good = true;
    if (title.size() > kTitleLength) {
      problem(number, "the title " + Quoted(title) + " is " + std::to_string(title.size()) +
                          " characters; the menu shows " + std::to_string(kTitleLength));
      good = false;
    } else if (title.find_first_not_of(' ') == std::string_view::npos) {
      problem(number, "the entry has no title");
      good = false;
    }
    if (key == kAboutKey) {
      problem(number, std::string(kAboutKey) + " is what the issue says of itself for a shelf, never shown");
      good = false;
    } else if (!key.empty() && (!IsSectionKeyForm(key) || key == kContentsKey)) {
      problem(number, Quoted(key) + " cannot be a section key (write =Name=, or nothing for QUIT)");
      good = false;
    }
    if (!good) continue;
    // QUIT entries have no key and may repeat. A repeated key is not added to opened, so a third
    // use still names the first entry.
    if (!key.empty()) {
      bool again = false;
      for (const auto& [opened_key, entry] : opened) {
        if (opened_key != key) continue;
        problem(number,
                "entry " + std::to_string(number) + " opens " + std::string(key) + ", as entry " +
                    std::to_string(entry) + " does: give each section one entry",
                ContentsRule::kOneEntry);
        again = true;
        break;
      }
      if (again) continue;
      opened.emplace_back(std::string(key), number);
    }
    if (start) {
      if (first_start != 0) {
        problem(number,
                "entries " + std::to_string(first_start) + " and " + std::to_string(number) +
                    " are both marked start: the bar starts on one",
                ContentsRule::kOneStart);
      } else {
        first_start = number;
        parsed.start_entry = number;  // every line is an entry, and the menu holds only when all are good
      }
    }
    ContentsEntry entry;
    entry.title = std::string(title);
    // The length check above has refused longer titles, so this subtraction cannot wrap.
    entry.title.append(kTitleLength - title.size(), ' ');
    entry.section_key = std::string(key);
    parsed.entries.push_back(std::move(entry));
  }
  // Counts lines, not accepted entries, so a refused line does not also cause a complaint about
  // the count.
  if (lines.size() < kFewestEntries || lines.size() > kMostEntries) {
    problem(0,
            "the menu has " + std::to_string(lines.size()) + " entries; it takes " +
                std::to_string(kFewestEntries) + " to " + std::to_string(kMostEntries),
            ContentsRule::kEntryCount);
  }
  if (!quit) problem(0, "the menu has no QUIT entry (a line TITLE| with no key)", ContentsRule::kQuitEntry);
  return parsed;
}

}  // namespace content
