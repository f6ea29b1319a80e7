// What a shelf says of an issue's text, read by the reader's own rules from
// the magazine file's bytes: its lines, a section's lines, the menu the
// reader builds, a line as the reader shows it (colour codes gone, CP437 as
// Unicode) and the first words of its cover. Pure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tools::web {

// The file's lines, up to a Ctrl-Z, as the reader reads them.
std::vector<std::string> MagazineLines(std::string_view bytes);

// The lines of the section with this key ("=Name="), as the reader copies
// them into its section file: after the first line that is the key, up to
// "=End=" or the end of the text; empty when there is no such line.
std::vector<std::string> SectionLines(const std::vector<std::string>& lines, std::string_view key);

// The characters the reader writes for the line, as UTF-8, the spaces at
// its end left out.
std::string ShownText(std::string_view line);

struct MenuArticle {
  std::string title{};        // as the menu shows it, without its padding
  std::string section_key{};  // "=Name="
};
// The entries of the menu that open an article, in the menu's order: the
// contents section's, where the issue has a good one, else the table.
std::vector<MenuArticle> MenuArticles(std::string_view bytes);

// The first words of the cover's text (words with a letter or a digit in
// them, of printable ASCII), at most about most_chars of them; empty where
// the cover holds only pictures.
std::string CoverWords(const std::vector<std::string>& lines, std::size_t most_chars);

}  // namespace tools::web
