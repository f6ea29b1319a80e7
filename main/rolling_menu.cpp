/*
 * Turns the key in LastKey into a roll of the title ring, an opened article or a request to quit,
 * and leaves the outcome in flags the main loop reads. Start-up uses the same steps to open an
 * article named on the command line.
 */
#include "main/rolling_menu.h"

#include <algorithm>

#include "content/menu_keys.h"
#include "content/menu_table.h"
#include "reader/article_pager.h"

namespace trimel {

void OpenEntry(ProgramControl& program) {
  // Selection counts from 1, so 1 opens table[0].
  const content::MenuEntry& entry = program.table[static_cast<std::size_t>(program.Selection - 1)];
  if (entry.section_key.empty()) {
    program.QuitRequested = true;
    return;
  }
  auto show = program.show_article != nullptr ? program.show_article : reader::ShowArticleAt;
  const reader::PagerStart start = program.NextStart;
  // Reset before the call, so a start line serves one opening only.
  program.NextStart = {};
  show(entry.section_key, start);
}

bool SelectEntryOf(ProgramControl& program, std::string_view section_key) {
  const auto& table = program.table;
  const auto entry = std::find_if(table.begin(), table.end(), [section_key](const content::MenuEntry& e) {
    return e.section_key == section_key;
  });
  // An empty key could match an entry that quits, so it is refused.
  if (section_key.empty() || entry == table.end()) return false;
  const auto wanted = static_cast<std::int16_t>(entry - table.begin() + 1);
  while (program.Selection != wanted) content::SelectNext(program);
  return true;
}

void HandleMenuKey(ProgramControl& program) {
  switch (content::MenuKeyFor(program.LastKey)) {
    case content::MenuKey::kNext:
      content::SelectNext(program);
      program.KeyHandled = 1;
      break;
    case content::MenuKey::kPrevious:
      content::SelectPrevious(program);
      program.KeyHandled = 1;
      break;
    case content::MenuKey::kLeave:
      program.QuitRequested = true;
      // The main loop returns only when this is 1 and QuitRequested is set.
      program.KeyHandled = 1;
      break;
    case content::MenuKey::kOpen:
      program.KeyHandled = 1;
      program.RedrawMenu = 1;
      OpenEntry(program);
      break;
    case content::MenuKey::kNone:
      break;
  }
}

}  // namespace trimel
