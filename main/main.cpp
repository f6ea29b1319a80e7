// trimel: a full-screen reader for one issue of an electronic magazine.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/magazine_file.h"
#include "main/command_line.h"
#include "main/installed_issue.h"
#include "main/program.h"
#include "main/shelf.h"
#include "main/shelf_folder.h"
#include "main/working_folder.h"
#include "platform/console/console.h"
#include "platform/console/emergency_end.h"
#include "platform/pc/visible_text.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/window/module.h"
#include "version/version_option.h"

namespace {

constexpr int kExitNoInput = 66;     // sysexits.h's EX_NOINPUT: the issue cannot be read
constexpr int kExitCantCreate = 73;  // EX_CANTCREAT: the working folder cannot be made

// After "Runtime error 002 at ExtractSection, opening trimel.dat.": how to
// name an issue, and where the installed one is.
void HintAtMissingIssue(int code, std::string_view site) {
  const std::string missing =
      std::string("ExtractSection, opening ") + std::string(content::kMagazineFileName);
  if (code != 2 || site != missing) return;
  const std::string installed = trimel::InstalledIssuePath();
  const std::string hint = trimel::MissingIssueHint(installed, access(installed.c_str(), R_OK) == 0);
  std::fprintf(stderr, "%s\n", platform::pc::TerminalText(hint).c_str());
}

// Ends before the terminal is touched, with one line on standard error; what
// it quotes of the command line shows every byte.
[[noreturn]] void Refuse(const std::string& reason, int exit_code) {
  std::fprintf(stderr, "trimel: %s\n", platform::pc::TerminalText(reason).c_str());
  std::exit(exit_code);
}

void EnterIssue(const std::string& issue) {
  const trimel::IssueFile file = trimel::LocateIssue(issue);
  if (!file.error.empty()) Refuse(file.error, kExitNoInput);
  // Every end removes the folder: the program's own ends through its end
  // hooks, any other exit through atexit, the signals in their handlers
  // (ours until the console takes them, then the console's).
  std::atexit(&trimel::RemoveWorkingFolder);
  trimel::RemoveWorkingFolderOnSignals();
  platform::console::AtEmergencyEnd(&trimel::RemoveWorkingFolder);
  const std::string failure = trimel::EnterWorkingFolder(
      trimel::WorkingFolderBase([](const char* name) -> const char* { return std::getenv(name); }),
      file.path);
  if (!failure.empty()) Refuse(failure, kExitCantCreate);
  platform::console::AtProgramEnd(&trimel::RemoveWorkingFolder);
}

// The issue as `trimel ISSUE` runs it, from its private working folder.
[[noreturn]] void RunIssue(const std::string& issue, const trimel::Options& options) {
  EnterIssue(issue);
  static trimel::ProgramRun run;
  trimel::RunProgram(run, options);
}

}  // namespace

int main(int argc, char** argv) {
  const trimel::CommandLine line = trimel::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case trimel::CommandAction::kUsageError:
      std::fprintf(stderr, "%s\n", platform::pc::TerminalText(line.error).c_str());
      return trimel::kExitUsage;
    case trimel::CommandAction::kHelp:
      std::fputs(trimel::HelpText(trimel::InstalledIssuePath()).c_str(), stdout);
      return 0;
    case trimel::CommandAction::kVersion:
      std::puts(version::VersionLine("trimel").c_str());
      return 0;
    case trimel::CommandAction::kRun:
      break;
  }
  // The console goes to the terminal, or to a window when asked for, and
  // when there is no terminal to show the reader in but a display to open a
  // window on; the backend lives until the process ends. It is chosen first:
  // choosing starts the console afresh, its end hooks too.
  const bool on_terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  const bool in_window = line.options.window || (!on_terminal && platform::window::DisplayAvailable());
  // A folder of issues without trimel.dat is a shelf of them.
  std::optional<trimel::ShelfFolder> read_shelf;
  if (line.options.issue && trimel::IsShelfFolder(*line.options.issue))
    read_shelf = trimel::ReadShelfFolder(*line.options.issue);
  const bool shelf = read_shelf && !read_shelf->issues.empty();
  if (shelf && in_window)
    Refuse("a shelf of issues shows in a terminal; name one of its issues for a window", 1);
  if (shelf && line.options.section)
    Refuse("--section takes one issue, not a shelf of them", trimel::kExitUsage);
  if (in_window) {
    // Without a display the video drivers' probes would only add lines of their own to the one below.
    if (!platform::window::DisplayAvailable())
      Refuse("no window (no display: neither DISPLAY nor WAYLAND_DISPLAY is set)", 1);
    std::string error;
    static const std::unique_ptr<platform::console::ConsoleBackend> window =
        platform::window::LoadWindowBackend(error);
    if (window == nullptr) Refuse("no window (" + error + ")", 1);
    platform::console::UseConsoleBackend(window.get());
  } else {
    static platform::terminal::TerminalBackend terminal;
    platform::console::UseConsoleBackend(&terminal);
  }
  const char* ssh = std::getenv("SSH_CONNECTION");
  const trimel::Options options =
      ssh != nullptr && *ssh != '\0' ? trimel::OverSsh(line.options) : line.options;
  if (shelf) trimel::RunShelf(std::move(*read_shelf), options, &RunIssue);
  if (line.options.issue) RunIssue(*line.options.issue, options);
  platform::console::AfterRunErrorReport(&HintAtMissingIssue);
  static trimel::ProgramRun run;
  trimel::RunProgram(run, options);
}
