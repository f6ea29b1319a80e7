/*
 * Builds the JSON text by appending, in two passes over the issues: first their names and titles,
 * then their articles. An article points to its issue by position in the vector, so the index fits
 * only a page that lists the issues in the same order. Text taken from the issues goes through
 * JsonString, which adds the quotes and the escapes.
 */
#include "tools/web/search_index.h"

#include <cstdint>

namespace tools::web {
namespace {

// A line without an ASCII letter or digit is a drawing or a rule, with
// nothing in it to search for.
bool HasWordChar(std::string_view text) {
  for (const char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  }
  return false;
}

std::string KeyName(std::string_view key) {
  // Both signs go or neither: "=NEWS=" gives "NEWS", "=NEWS" stays. The size check keeps a lone
  // "=" from counting as both ends.
  if (key.size() >= 2 && key.front() == '=' && key.back() == '=') key = key.substr(1, key.size() - 2);
  return std::string(key);
}

}  // namespace

std::string JsonString(std::string_view text) {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20 || c == '<') {
      // "<" as well, so that the text can never close a script it stands in.
      quoted += "\\u00";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0xF];
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string SearchIndex(const std::vector<IssueFacts>& issues) {
  std::string json = "{\"issues\":[";
  for (std::size_t i = 0; i < issues.size(); ++i) {
    if (i > 0) json += ',';
    json +=
        "{\"name\":" + JsonString(issues[i].name) + ",\"title\":" + JsonString(issues[i].ShownTitle()) + "}";
  }
  json += "],\n\"articles\":[";
  // Kept across issues, so that an issue without articles leaves no stray comma.
  bool first = true;
  for (std::size_t i = 0; i < issues.size(); ++i) {
    for (const MenuArticle& article : issues[i].articles) {
      json += first ? "\n" : ",\n";
      first = false;
      json += "{\"issue\":" + std::to_string(i) + ",\"key\":" + JsonString(KeyName(article.section_key)) +
              ",\"title\":" + JsonString(article.title) + ",\"lines\":[";
      const std::vector<std::string> lines = SectionLines(issues[i].lines, article.section_key);
      for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) json += ',';
        const std::string text = ShownText(lines[k]);
        json += JsonString(HasWordChar(text) ? text : std::string());
      }
      json += "]}";
    }
  }
  return json + "]}\n";
}

}  // namespace tools::web
