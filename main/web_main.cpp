// trimel in a web page: the reader over the page's console backend. The
// page (platform/web/page/page.js) has put the issue as trimel.dat in the
// current folder of the in-memory file system, and passes what its address
// asks (?tune=2, ?mute, ?section=KEY) as the command line's options.
#include <cstdio>
#include <string>
#include <vector>

#include "content/menu_table.h"
#include "main/command_line.h"
#include "main/program.h"
#include "platform/console/console.h"
#include "platform/web/web_backend.h"
#include "reader/menu_rows.h"

int main(int argc, char** argv) {
  const trimel::CommandLine line = trimel::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (line.action == trimel::CommandAction::kUsageError) {
    std::fprintf(stderr, "%s\n", line.error.c_str());
    return trimel::kExitUsage;
  }
  if (line.action != trimel::CommandAction::kRun || line.options.issue || line.options.window) {
    std::fprintf(stderr, "trimel: the page takes ?tune=N, ?mute and ?section=KEY\n");
    return trimel::kExitUsage;
  }
  static platform::web::WebBackend page;
  // A screen reader hears the rolling menu by the title under its bar.
  page.SetFocusArea(platform::web::FocusArea{content::kMenuColumn, content::kMenuLastColumn,
                                             content::kMenuFirstRow, content::kMenuLastRow,
                                             content::kMenuBarRow, reader::kBarAttribute});
  platform::console::UseConsoleBackend(&page);
  static trimel::ProgramRun run;
  trimel::RunProgram(run, line.options);
}
