// The article pager: a text file in a window of 24 rows, moved with the
// cursor-pad keys, framed by palette fades.
#pragma once

#include <cstdint>
#include <string_view>

namespace reader {

// The pager counts at most this many lines and shows no more of a longer
// text.
inline constexpr std::int16_t kMaxLineCount = INT16_MAX;

// Extracts the section with this key, closes both files and shows the
// temporary file in the pager. Returns with the palette black and the
// screen cleared.
void ShowArticle(std::string_view key);
// Shows the named file until the user leaves with Enter, Esc, "Q" or "q".
void ArticlePager(std::string_view file_name);

}  // namespace reader
