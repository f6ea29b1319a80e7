#include "main/rolling_menu.h"

#include <algorithm>

#include "platform/console/console.h"
#include "platform/pc/key_codes.h"
#include "reader/article_pager.h"

namespace trimel {
namespace {

// A typed character and the scan code behind a 0 are one and the same to
// the menu, so an extended key acts as the letter of its code.
static_assert(platform::pc_scan::kDown == 'P' && platform::pc_scan::kUp == 'H');
static_assert(platform::pc_scan::kPageDown == 'Q' && platform::pc_scan::kAltF10 == 'q');

}  // namespace

void OpenEntry(ProgramControl& program) {
  const MenuEntry& entry = program.table[static_cast<std::size_t>(program.Selection - 1)];
  if (entry.section_key.empty()) {
    program.QuitRequested = true;
    return;
  }
  auto show = program.show_article != nullptr ? program.show_article : reader::ShowArticleAt;
  const reader::PagerStart start = program.NextStart;
  program.NextStart = {};
  show(entry.section_key, start);
}

bool SelectEntryOf(ProgramControl& program, std::string_view section_key) {
  const auto& table = program.table;
  const auto entry = std::find_if(table.begin(), table.end(),
                                  [section_key](const MenuEntry& e) { return e.section_key == section_key; });
  if (section_key.empty() || entry == table.end()) return false;
  const auto wanted = static_cast<std::int16_t>(entry - table.begin() + 1);
  while (program.Selection != wanted) SelectNext(program);
  return true;
}

void HandleMenuKey(ProgramControl& program) {
  // Down is "P", Up is "H", Page Down is "Q" and Alt+F10 is "q" here.
  switch (program.LastKey) {
    case 'P':
      SelectNext(program);
      program.KeyHandled = 1;
      break;
    case 'H':
      SelectPrevious(program);
      program.KeyHandled = 1;
      break;
    case 'q':
    case 'Q':
    case platform::pc_key::kEscape:
      program.QuitRequested = true;
      program.KeyHandled = 1;
      break;
    case platform::pc_key::kEnter:
      program.KeyHandled = 1;
      program.RedrawMenu = 1;
      OpenEntry(program);
      break;
    default:
      break;
  }
}

}  // namespace trimel
