// The rolling menu as program control runs it: the state of the run and
// what each key does. The ring of titles is content/'s (content/menu_ring.h),
// the drawing of its rows the reader's (reader/menu_rows.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "content/menu_ring.h"
#include "reader/article_pager.h"

namespace trimel {

// The menu as program control runs it (Selection, TitleRing, TitleRingCopy)
// and the main loop's flags.
struct ProgramControl : content::MenuRing {
  std::int16_t RedrawMenu = 0;  // the next pass shows the menu screen and fades in
  std::int16_t KeyHandled = 0;  // the key of this pass was one the menu knows
  bool QuitRequested = false;   // the user asked to leave; never cleared
  std::uint8_t LastKey = 0;     // the key read in this pass
  // How the next entry opened starts in the pager (an article linked to at
  // one of its lines); as always again once it is open.
  reader::PagerStart NextStart{};
  // How an entry's section is shown; the pager, unless a test or a front
  // end says otherwise.
  void (*show_article)(std::string_view key, reader::PagerStart start) = nullptr;
};

// Acts on LastKey: moves, opens, or asks to leave.
void HandleMenuKey(ProgramControl& program);
void OpenEntry(ProgramControl& program);
// Rolls the ring until the entry that opens this section is under the bar,
// as Down would roll it; false, and nothing moved, where no entry opens it.
bool SelectEntryOf(ProgramControl& program, std::string_view section_key);

}  // namespace trimel
