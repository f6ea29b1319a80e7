/*
 * Turns a magazine's bytes into lines, menu entries and cover words, leaving the format's rules to
 * the content library. CoverWords runs the lines through SectionLines and ShownText, while
 * MenuArticles reads the bytes directly. Lines stay in CP437 until ShownText converts them, so
 * section keys are compared as raw bytes.
 */
#include "tools/web/issue_text.h"

#include <cstdint>
#include <optional>

#include "content/coded_line.h"
#include "content/line_scanner.h"
#include "content/magazine_file.h"
#include "content/menu_contents.h"
#include "content/menu_table.h"
#include "platform/pc/cp437.h"

namespace tools::web {
namespace {

// Bytes the console acts on instead of showing: bell, backspace, line feed
// and carriage return.
bool IsActedOn(std::uint8_t byte) { return byte == 7 || byte == 8 || byte == 10 || byte == 13; }

// Only spaces are trimmed; a text of nothing but spaces gives an empty string.
std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// One byte outside printable ASCII rejects the whole word, so box drawing next to letters drops
// them too. Punctuation alone, such as "---", is no word either.
bool IsWord(std::string_view word) {
  bool has_letter = false;
  for (const char c : word) {
    if (c < '!' || c > '~') return false;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) has_letter = true;
  }
  return has_letter;
}

}  // namespace

std::vector<std::string> MagazineLines(std::string_view bytes) {
  std::vector<std::string> lines;
  while (content::HasLine(bytes)) {
    const content::TextLine line = content::FirstLine(bytes);
    lines.push_back(line.kept);
    // Steps over the line and its line end, both counted in source bytes, which need not equal the
    // size of the kept text.
    bytes.remove_prefix(line.length + line.line_end);
  }
  return lines;
}

std::vector<std::string> SectionLines(const std::vector<std::string>& lines, std::string_view key) {
  std::vector<std::string> section;
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != key) ++at;
  // Starts by stepping past the key line. If the key was not found, this puts the index beyond the
  // end and the loop does not run.
  for (++at; at < lines.size() && lines[at] != content::kEndLine; ++at) section.push_back(lines[at]);
  return section;
}

std::string ShownText(std::string_view line) {
  std::string text;
  // Characters are filtered as CP437 bytes, before conversion, since one byte may become several
  // in UTF-8.
  for (const content::ShownChar& shown : content::ShowLine(line).chars) {
    if (!IsActedOn(shown.byte)) text += platform::pc::Cp437Utf8(shown.byte);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::vector<MenuArticle> MenuArticles(std::string_view bytes) {
  std::vector<MenuArticle> articles;
  // Only the start of the file is searched; substr shortens the window by itself for a smaller
  // file.
  const std::optional<content::ContentsAtStart> contents =
      content::FindContentsAtStart(bytes.substr(0, content::kContentsWindow));
  // The issue's own contents count only when the section is ended and parses without a problem;
  // otherwise the built-in table is used whole, and the two are not mixed.
  if (contents && contents->ended) {
    const content::ParsedContents parsed = content::ParseContents(contents->lines);
    if (parsed.problems.empty()) {
      // Entries without a section key open no article and are left out.
      for (const content::ContentsEntry& entry : parsed.entries)
        if (!entry.section_key.empty()) articles.push_back({Trimmed(entry.title), entry.section_key});
      return articles;
    }
  }
  for (const content::MenuEntry& entry : content::MenuTable)
    if (!entry.section_key.empty())
      articles.push_back({Trimmed(entry.title), std::string(entry.section_key)});
  return articles;
}

std::string CoverWords(const std::vector<std::string>& lines, std::size_t most_chars) {
  std::string words;
  for (const std::string& line : SectionLines(lines, content::kCoverKey)) {
    const std::string text = ShownText(line);
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t start = text.find_first_not_of(' ', at);
      if (start == std::string::npos) break;
      std::size_t end = text.find(' ', start);
      if (end == std::string::npos) end = text.size();
      const std::string_view word = std::string_view(text).substr(start, end - start);
      if (IsWord(word)) {
        // The 1 is the joining space: with a limit of 120, 115 characters and a word of 5 would
        // make 121, so the text ends there. Later, shorter words are not tried. The first word is
        // taken whatever its length, so the result can exceed the limit.
        if (!words.empty() && words.size() + 1 + word.size() > most_chars) return words;
        if (!words.empty()) words += ' ';
        words += word;
      }
      at = end;
    }
  }
  return words;
}

}  // namespace tools::web
