#include "main/rolling_menu.h"

#include "content/article_pager.h"
#include "platform/console.h"

namespace trimel {
namespace {

std::string Slot(std::string_view text) { return std::string(text.substr(0, kTitleSlotLength)); }

struct RowStyle {
  std::uint8_t foreground;
  bool bar;  // black on green, background set back to black after the text
};

// The colours fall off from white beside the bar to green at the ends.
constexpr std::array<RowStyle, 7> kRowStyles = {{
    {2, false},
    {10, false},
    {15, false},
    {0, true},
    {15, false},
    {10, false},
    {2, false},
}};

constexpr std::uint8_t kPlainKeyEnter = 13;
constexpr std::uint8_t kPlainKeyEscape = 27;

}  // namespace

void FillTitleRing(ProgramControl& program) {
  program.Selection = 4;
  for (std::size_t k = 0; k < MenuTable.size(); ++k) program.TitleRingCopy[k] = Slot(MenuTable[k].title);
  for (std::size_t k = 0; k < MenuTable.size(); ++k) program.TitleRing[k] = Slot(MenuTable[k].title);
}

void DrawMenuRows(const ProgramControl& program) {
  for (std::size_t k = 0; k < kRowStyles.size(); ++k) {
    const RowStyle& style = kRowStyles[k];
    platform::MoveCursor(kMenuColumn, kMenuFirstRow + static_cast<int>(k));
    platform::SetForeground(style.foreground);
    if (style.bar) platform::SetBackground(2);
    platform::WriteText(program.TitleRing[k]);
    if (style.bar) platform::SetBackground(0);
  }
}

void SelectNext(ProgramControl& program) {
  if (++program.Selection == 16) program.Selection = 1;
  program.TitleRing[14] = program.TitleRingCopy[0];
  for (std::size_t k = 1; k < 15; ++k) program.TitleRing[k - 1] = program.TitleRingCopy[k];
  program.TitleRingCopy = program.TitleRing;
}

void SelectPrevious(ProgramControl& program) {
  if (--program.Selection == 0) program.Selection = 15;
  program.TitleRing[0] = program.TitleRingCopy[14];
  for (std::size_t k = 1; k < 15; ++k) program.TitleRing[k] = program.TitleRingCopy[k - 1];
  program.TitleRingCopy = program.TitleRing;
}

void OpenEntry(ProgramControl& program) {
  const MenuEntry& entry = MenuTable[static_cast<std::size_t>(program.Selection - 1)];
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
