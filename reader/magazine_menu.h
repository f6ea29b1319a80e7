// The reader's menu, from the magazine file: its contents section when it
// has one, the table in menu_table.h when it has none.
#pragma once

#include <string_view>

#include "content/menu_table.h"

namespace reader {

using content::MenuEntries;

// Looks at the start of the magazine file once, at start-up, before
// anything is shown: the contents section is the file's first section. A
// file that cannot be read or has none gives the table, and the cover's
// extraction meets the file as always. With one, the whole file is read
// for the sections its entries open. A bad contents section,
// or one naming a section the file lacks, ends the program with the
// run-time error report, code 2, at "ReadContents, <what is wrong>".
MenuEntries LoadMenuEntries();

// True when the magazine file holds a line equal to key; a file that cannot
// be read says yes, so that the extraction reports it as always.
bool MagazineHasSection(std::string_view key);

}  // namespace reader
