// The rolling menu as program control runs it: the state of the run and
// what each key does. The ring of titles is content/'s (content/menu_ring.h),
// the drawing of its rows the reader's (reader/menu_rows.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "content/menu_ring.h"

namespace trimel {

// The menu as program control runs it (Selection, TitleRing, TitleRingCopy)
// and the main loop's flags.
struct ProgramControl : content::MenuRing {
  std::int16_t RedrawMenu = 0;  // the next pass shows the menu screen and fades in
  std::int16_t KeyHandled = 0;  // the key of this pass was one the menu knows
  bool QuitRequested = false;   // the user asked to leave; never cleared
  std::uint8_t LastKey = 0;     // the key read in this pass
  // How an entry's section is shown; the pager, unless a test says otherwise.
  void (*show_article)(std::string_view key) = nullptr;
};

// Acts on LastKey: moves, opens, or asks to leave.
void HandleMenuKey(ProgramControl& program);
void OpenEntry(ProgramControl& program);

}  // namespace trimel
