#include "main/rolling_menu.h"

#include "content/article_pager.h"
#include "platform/console.h"

namespace trimel {
namespace {

constexpr std::uint8_t kPlainKeyEnter = 13;
constexpr std::uint8_t kPlainKeyEscape = 27;

}  // namespace

void OpenEntry(ProgramControl& program) {
  const MenuEntry& entry = program.table[static_cast<std::size_t>(program.Selection - 1)];
  if (entry.section_key.empty()) {
    program.QuitRequested = true;
    return;
  }
  auto show = program.show_article != nullptr ? program.show_article : content::ShowArticle;
  show(entry.section_key);
}

void HandleMenuKey(ProgramControl& program) {
  // A typed character and the scan code behind a 0 are one and the same
  // here: Down (80) is "P", Up (72) is "H", Page Down (81) is "Q".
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
    case kPlainKeyEscape:
      program.QuitRequested = true;
      program.KeyHandled = 1;
      break;
    case kPlainKeyEnter:
      program.KeyHandled = 1;
      program.RedrawMenu = 1;
      OpenEntry(program);
      break;
    default:
      break;
  }
}

}  // namespace trimel
