// trimel in a web page: the reader over the page's console backend. The
// page (platform/web/page/page.js) has put the issue as trimel.dat in the
// current folder of the in-memory file system, and passes what its address
// asks (?tune=2, ?mute, ?section=KEY, #Name/LINE as --open) as the command
// line's options, and is told which article is on the screen, so that its
// address follows the reader.
#include <cstdio>
#include <string>
#include <vector>

#include "content/menu_table.h"
#include "main/command_line.h"
#include "main/program.h"
#include "platform/console/console.h"
#include "platform/web/article_link.h"
#include "platform/web/web_backend.h"
#include "reader/article_pager.h"
#include "reader/menu_rows.h"

namespace {

trimel::ProgramRun run;
std::string shown_key;  // the article on the screen; empty in the menu and on the cover

void TellTopLine(std::int32_t top_line) { platform::web::TellPageArticle(shown_key, top_line + 1); }

// An entry's article, with the page told when it opens and when it is left.
void ShowArticleOnPage(std::string_view key, reader::PagerStart start) {
  shown_key = key;
  reader::ShowArticleAt(key, start);
  shown_key.clear();
  platform::web::TellPageArticle("", 0);
}

}  // namespace

// The page's Forward to an article: the bar put on its entry, and the line
// it opens at, while the reader waits in the menu; the page then presses
// Enter. 0 where no entry opens that article.
extern "C" __attribute__((used)) int TrimelPageSelect(const char* name, int first_line) {
  if (!shown_key.empty() || first_line < 1) return 0;
  if (!trimel::SelectEntryOf(run.control, "=" + std::string(name) + "=")) return 0;
  run.control.NextStart = {first_line - 1, true};
  return 1;
}

int main(int argc, char** argv) {
  const trimel::CommandLine line = trimel::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (line.action == trimel::CommandAction::kUsageError) {
    std::fprintf(stderr, "%s\n", line.error.c_str());
    return trimel::kExitUsage;
  }
  if (line.action != trimel::CommandAction::kRun || line.options.issue || line.options.window) {
    std::fprintf(stderr, "trimel: the page takes ?tune=N, ?mute, ?section=KEY and #Name/LINE\n");
    return trimel::kExitUsage;
  }
  static platform::web::WebBackend page;
  // A screen reader hears the rolling menu by the title under its bar.
  page.SetFocusArea(platform::web::FocusArea{content::kMenuColumn, content::kMenuLastColumn,
                                             content::kMenuFirstRow, content::kMenuLastRow,
                                             content::kMenuBarRow, reader::kBarAttribute});
  platform::console::UseConsoleBackend(&page);
  run.control.show_article = ShowArticleOnPage;
  reader::ObservePagerTop(TellTopLine);
  trimel::RunProgram(run, line.options);
}
