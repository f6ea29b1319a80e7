// The shelf as program control runs it: one more screen above the
// magazine. Each showing of the shelf screen, and each issue opened from
// it, is a process of its own forked from the shelf's, so that an issue
// runs exactly as `trimel ISSUE` runs it (its console, its music, its
// private working folder, every way it ends) and gives its end back to the
// shelf, which shows itself again with that issue under the bar.
#pragma once

#include <string>

#include "main/command_line.h"
#include "main/shelf_folder.h"

namespace trimel {

// Runs the issue whose magazine file is issue_path with options, as
// `trimel ISSUE` does, and never returns.
using IssueRun = void (*)(const std::string& issue_path, const Options& options);

// Shows the shelf until Esc, opening the issue under the bar on Enter
// through run_issue: first as read (ReadShelfFolder), then read again each
// time it comes back, so that it shows the folder as it is then. Ends with
// status 0 after Esc; as the shelf screen or an issue ended when it was by
// Ctrl-C (255), a hang-up or another signal that ends a program, or a
// failure of the terminal.
[[noreturn]] void RunShelf(ShelfFolder shelf, const Options& options, IssueRun run_issue);

}  // namespace trimel
