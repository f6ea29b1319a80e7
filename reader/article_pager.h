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

// How the pager starts: as always, or at one of the text's lines straight
// from a blank screen (an article linked to).
struct PagerStart {
  // The window moved down first as that many presses of Down move it,
  // before it fades in, so that it shows exactly what the reader shows
  // after those presses.
  std::int32_t lines_down = 0;
  // The fade out of the screen before; where nothing is on it yet, it
  // shows nothing and is left out.
  bool fade_out = true;
};
void ShowArticleAt(std::string_view key, PagerStart start);
// Shows the named file until the user leaves with Enter, Esc, "Q" or "q".
void ArticlePager(std::string_view file_name, PagerStart start = {});

// Called with the lines above the window (0 at the top) each time the pager
// is about to wait for a key; a front end that shows where the reader is
// (the page's address) follows it. Null: nobody is told.
using PagerTopObserver = void (*)(std::int32_t top_line);
void ObservePagerTop(PagerTopObserver observer);

}  // namespace reader
