/*
 * Splits in one forward scan; the words are views into the caller's text, which must outlive them.
 */
#include "tools/tune_compiler/words.h"

namespace tools::tune_compiler {

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    // Blanks at the end leave an empty run, not a word.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace tools::tune_compiler
