// The text on the screen, for a screen reader: what a frame shows that the
// frame before did not. Pure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/key_codes.h"
#include "platform/pc/screen_model.h"

namespace platform::web {

// Cells that are said apart from the rest of the screen while a bar stands
// in them: a menu that rolls under a fixed bar is said by the row of the
// bar. The bar stands where the first cell of its row in the area has the
// bar's attribute. Empty by default.
struct FocusArea {
  int first_column = 0, last_column = -1;
  int first_row = 0, last_row = -1;
  int bar_row = 0;  // within first_row to last_row
  std::uint8_t bar_attribute = 0;
  bool Holds(int column, int row) const {
    return column >= first_column && column <= last_column && row >= first_row && row <= last_row;
  }
  bool ShownOn(const pc::ScreenModel& screen) const;
};

// A row as words, in UTF-8: its glyphs as Unicode, without the cells of the
// area when its bar is shown; line and block drawings, pictures of controls
// and runs of one mark (rules of dots or dashes) become spaces, and spaces
// fold into one. Empty for a row of nothing but those.
std::string RowWords(const pc::ScreenModel& screen, int row, const FocusArea& area = {});

// What to say when the screen goes from before to after: nothing when no
// glyph changed (a fade); the words under the bar when every change lies in
// the area and the bar is shown; otherwise the rows of after that before did
// not show (so that a scroll says only its new lines), one a line, then the
// words under the bar if it is shown.
std::string NewText(const pc::ScreenModel& before, const pc::ScreenModel& after, const FocusArea& area);

// Whether every cell shows the same glyph on both (a fade changes none).
bool SameGlyphs(const pc::ScreenModel& a, const pc::ScreenModel& b);

// What to say when a key moved nothing on the screen: a text's top for Up,
// PgUp and Home, its end for Down, PgDn and End; empty for any other key.
std::string_view EdgeText(pc::PcKey key);

// The whole screen as text to copy, in UTF-8: every glyph as its Unicode
// character (the line and block drawings too, byte 0 as a space), a line a
// row without its trailing spaces, the empty rows at the end left out.
std::string ScreenText(const pc::ScreenModel& screen);

}  // namespace platform::web
