// The reader's menu, from the magazine file: its contents section when it
// has one, the table in menu_table.h when it has none.
#pragma once

#include <cstdint>
#include <string_view>

#include "content/menu_table.h"

namespace reader {

using content::MenuEntries;

// The menu the ring is built from, and the entry under the bar at start.
struct LoadedMenu {
  MenuEntries table{};
  std::int16_t first_selection = 0;
};

// Looks at the start of the magazine file once, at start-up, before
// anything is shown: the contents section is the file's first section. A
// file that cannot be read or has none gives the table, and the cover's
// extraction meets the file as always. With one, the whole file is read
// for the sections its entries open. A bad contents section,
// or one naming a section the file lacks, ends the program with the
// run-time error report, code 2, at "ReadContents, <what is wrong>". The
// built-in table starts with the bar on its entry 4; a magazine's own menu
// on its first entry, or on the one its contents mark "start".
LoadedMenu LoadMenu();

// Ends the program with the run-time error report, code 2, at
// "ExtractSection, finding KEY in trimel.dat (did you mean ...)" when the
// magazine file holds no line equal to key, as the extraction would find
// nothing to show; a file that cannot be read goes on, so that the
// extraction reports it as always.
void RequireSection(std::string_view key);

}  // namespace reader
