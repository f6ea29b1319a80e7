/*
 * Orders the issues of a shelf and lays out their text for the screen. ShelfRow takes the title,
 * or else the file name through ShownFileName, and sets number and date to its right;
 * ShelfRowEntry tells which issue a slot shows, and SummaryLines wraps the summary. Outside text
 * passes through ShownBytes before it is cut, and since that swaps byte for byte, the widths still
 * hold.
 */
#include "content/shelf_list.h"

#include <algorithm>

#include "platform/pc/ascii_case.h"
#include "platform/pc/cp437.h"
#include "platform/pc/utf8.h"
#include "platform/pc/visible_text.h"

namespace content {
namespace {

bool EndsInExtension(std::string_view name) {
  return platform::pc::EndsInIgnoringCase(name, kIssueExtension);
}

// The row's right-hand part: "No. 9  2026-11-03", what is given of it.
std::string NumberAndDate(const IssueAbout& about) {
  std::string text;
  if (about.number) text = "No. " + std::to_string(*about.number);
  if (about.date) text += (text.empty() ? "" : "  ") + DateText(*about.date);
  return text;
}

}  // namespace

// The extension test must come first, so that front() has a character to read. The dot test
// refuses hidden files and a bare ".dat" alike.
bool IsIssueFileName(std::string_view name) { return EndsInExtension(name) && name.front() != '.'; }

void OrderShelf(std::vector<ShelfIssue>& issues) {
  std::sort(issues.begin(), issues.end(),
            [](const ShelfIssue& a, const ShelfIssue& b) { return a.file_name < b.file_name; });
  // A stable sort keeps the name order made above wherever ComesBefore puts neither issue first.
  std::stable_sort(issues.begin(), issues.end(),
                   [](const ShelfIssue& a, const ShelfIssue& b) { return ComesBefore(a.about, b.about); });
}

std::string ShownBytes(std::string_view cp437) {
  std::string shown(cp437);
  for (char& c : shown) {
    if (c == '\x07' || c == '\x08' || c == '\x0A' || c == '\x0D') c = '?';
  }
  return shown;
}

std::string ShownFileName(std::string_view file_name) {
  if (EndsInExtension(file_name)) file_name.remove_suffix(kIssueExtension.size());
  std::string_view visible_utf8;
  const std::string visible = platform::pc::VisibleText(file_name);
  visible_utf8 = visible;
  std::string bytes;
  while (!visible_utf8.empty()) {
    const platform::pc::utf8::Decoded decoded = platform::pc::utf8::DecodeFront(visible_utf8);
    // The visible text is whole UTF-8; a step of one byte keeps this safe all the same.
    const std::size_t length = decoded.length == 0 ? 1 : decoded.length;
    const std::optional<std::uint8_t> byte =
        decoded.length == 0 ? std::nullopt : platform::pc::Cp437FromCodePoint(decoded.code_point);
    bytes += byte ? static_cast<char>(*byte) : '?';
    visible_utf8.remove_prefix(length);
  }
  // Filtering comes last, so that a byte 7, 8, 10 or 13 out of the mapping is caught too.
  return ShownBytes(bytes);
}

std::string ShelfRow(const ShelfIssue& issue, std::size_t width) {
  const std::string title =
      issue.about.title.empty() ? ShownFileName(issue.file_name) : ShownBytes(issue.about.title);
  std::string right = NumberAndDate(issue.about);
  // Number and date go in whole or not at all, behind at least two spaces: at width 40, 17
  // characters of them leave the title 21.
  if (right.size() + 2 > width) right.clear();
  const std::size_t room = width - (right.empty() ? 0 : right.size() + 2);
  std::string row = title.substr(0, room);
  row.append(width - row.size() - right.size(), ' ');
  return row + right;
}

std::optional<std::size_t> ShelfRowEntry(std::size_t count, std::size_t selection, int slot) {
  if (count == 0 || slot < 0 || slot >= kShelfRows) return std::nullopt;
  const long offset = slot - kShelfRows / 2;
  const long n = static_cast<long>(count);
  // A short list fills only as many slots as it has entries: 4 entries take offsets -1 to 2.
  if (n < kShelfRows && (offset < -((n - 1) / 2) || offset > n / 2)) return std::nullopt;
  // The remainder of a negative number is not positive, hence the added n: selection 0 with offset
  // -3 among 10 gives 7.
  const long entry = ((static_cast<long>(selection) + offset) % n + n) % n;
  return static_cast<std::size_t>(entry);
}

std::vector<std::string> SummaryLines(std::string_view summary, std::size_t width, std::size_t lines) {
  std::vector<std::string> out;
  const std::string text = ShownBytes(summary);
  std::string_view rest = text;
  while (!rest.empty() && out.size() < lines) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.empty()) break;
    std::size_t cut = rest.size();
    if (cut > width) {
      // One column more is searched, so that a word ending exactly at width stays whole: "hello
      // world" at width 5 breaks after "hello".
      cut = rest.substr(0, width + 1).find_last_of(' ');
      if (cut == std::string_view::npos || cut == 0) cut = width;  // a word longer than the line
    }
    out.emplace_back(rest.substr(0, cut));
    while (!out.back().empty() && out.back().back() == ' ') out.back().pop_back();
    rest.remove_prefix(cut);
  }
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (!rest.empty() && !out.empty()) {
    std::string& last = out.back();
    // The dots take their room from the line itself: at width 40 it keeps 37 characters.
    if (last.size() + 3 > width) last.resize(width - 3);
    last += "...";
  }
  return out;
}

}  // namespace content
