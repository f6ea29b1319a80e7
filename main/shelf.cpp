#include "main/shelf.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "content/menu_keys.h"
#include "effects/palette_fader.h"
#include "main/shelf_folder.h"
#include "platform/console/console.h"
#include "reader/menu_rows.h"
#include "reader/shelf_screen.h"

namespace trimel {
namespace {

constexpr std::uint8_t kFadeWaitMs = 10;  // per palette level, as the menu's
constexpr int kExitCtrlBreak = 255;
// The signals the shelf's process passes on to the process that holds the
// terminal, then ends by itself.
constexpr int kPassedOn[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The process that holds the terminal now, and a signal that came meanwhile;
// written by the handler.
volatile pid_t running = 0;
volatile std::sig_atomic_t ending_signal = 0;

// A key's signal that the terminal raised (Ctrl-C, Ctrl-\) reaches the
// whole foreground group, the running process too: passed on again, the
// second could find that process on its way out, its own handler gone, and
// end it by the signal instead of as Ctrl-Break. Such a signal is not
// passed on; one sent to the shelf alone is.
void PassOn(int signal_number, siginfo_t* info, void*) {
  ending_signal = signal_number;
  const bool from_a_key =
      (signal_number == SIGINT || signal_number == SIGQUIT) && info != nullptr && info->si_code == SI_KERNEL;
  if (running > 0 && !from_a_key) kill(running, signal_number);
}

void HoldSignals(bool hold) {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kPassedOn) sigaddset(&set, signal_number);
  sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

// Ends by the signal, as a shell then tells; a crash's signal only as the
// status it gives, so that the shelf's own process leaves no core of its
// own behind the crashed one's.
[[noreturn]] void EndAsSignalled(int signal_number) {
  bool ends_so = signal_number == SIGKILL;
  for (int passed_on : kPassedOn) ends_so = ends_so || signal_number == passed_on;
  if (ends_so) {
    std::signal(signal_number, SIG_DFL);
    HoldSignals(false);
    raise(signal_number);
  }
  std::_Exit(128 + signal_number);
}

void EndIfSignalled() {
  if (ending_signal != 0) EndAsSignalled(ending_signal);
}

// How a process of the shelf ended.
struct Ended {
  bool by_signal = false;
  int code = 0;  // the exit status, or the signal
};

// Ends as the process that held the terminal ended.
[[noreturn]] void EndAs(const Ended& end) {
  if (end.by_signal) EndAsSignalled(end.code);
  std::exit(end.code);
}

// A signal that came while a process held the terminal went to it as well
// (from the terminal, Ctrl-C and a hang-up reach both): the shelf ends as
// that process chose to end on it, Ctrl-C as Ctrl-Break, say.
void EndIfSignalledWhile(const Ended& end) {
  if (ending_signal != 0) EndAs(end);
}

// Starts body in a process of its own and waits for its end; signals that
// come meanwhile go on to it.
template <typename Body>
Ended RunApart(Body body) {
  HoldSignals(true);
  const pid_t child = fork();
  if (child == 0) {
    for (int signal_number : kPassedOn) std::signal(signal_number, SIG_DFL);
    HoldSignals(false);
    body();
    std::_Exit(1);
  }
  if (child < 0) {
    std::fprintf(stderr, "trimel: cannot start the shelf: %s\n", std::strerror(errno));
    std::exit(1);
  }
  running = child;
  HoldSignals(false);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  running = 0;
  if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
  return {false, WEXITSTATUS(status)};
}

// The shelf screen in its own process: the choice (the entry's place, from
// 0) goes to choice_fd on Enter, nothing on Esc.
[[noreturn]] void ShowShelfScreen(const reader::ShelfView& view, std::size_t selection, int choice_fd) {
  platform::console::InitConsole();
  effects::SavePalette();
  effects::SetPaletteLevel(0);
  const std::size_t count = view.issues.size();
  reader::DrawShelfScreen(view, selection);
  reader::ParkCursor(reader::kKeysRow + 1);
  effects::FadeIn(kFadeWaitMs);
  for (;;) {
    const content::MenuKey key = content::MenuKeyFor(platform::console::GetKey());
    if (key == content::MenuKey::kLeave || (key == content::MenuKey::kOpen && count > 0)) {
      if (key == content::MenuKey::kOpen) {
        const auto chosen = static_cast<std::uint32_t>(selection);
        if (write(choice_fd, &chosen, sizeof chosen) != sizeof chosen)
          platform::console::FatalError("the shelf", errno);
      }
      effects::FadeOut(kFadeWaitMs);
      platform::console::ClearScreen();
      effects::FadeIn(0);
      platform::console::ExitProgram(0);
    }
    if (count == 0) continue;
    if (key == content::MenuKey::kNext) selection = (selection + 1) % count;
    if (key == content::MenuKey::kPrevious) selection = (selection + count - 1) % count;
    if (key == content::MenuKey::kNext || key == content::MenuKey::kPrevious) {
      reader::DrawShelfRows(view, selection);
      reader::ParkCursor(reader::kKeysRow + 1);
    }
  }
}

// The folder's name as the heading shows it: its own, also when named "." or "..".
std::string Heading(const std::string& folder) {
  char real[PATH_MAX];
  std::string name = realpath(folder.c_str(), real) != nullptr ? std::string(real) : folder;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  const std::size_t slash = name.find_last_of('/');
  if (slash != std::string::npos && slash + 1 < name.size()) name = name.substr(slash + 1);
  return content::ShownFileName(name);
}

// What the shelf says of an issue's end that was no reading's end.
std::string EndNotice(const std::string& file_name, const Ended& end) {
  const std::string name = content::ShownFileName(file_name);
  if (end.by_signal) return name + " ended on signal " + std::to_string(end.code) + ".";
  return name + " ended with status " + std::to_string(end.code) + "; what it said stands after the shelf.";
}

}  // namespace

void RunShelf(ShelfFolder shelf, const Options& options, IssueRun run_issue) {
  const std::string folder = shelf.path;
  for (int signal_number : kPassedOn) {
    struct sigaction now {};
    sigaction(signal_number, nullptr, &now);
    if (now.sa_handler == SIG_IGN) continue;  // ignored by whoever started the reader: so it stays
    struct sigaction action {};
    action.sa_sigaction = &PassOn;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
  std::string selected;  // the file name of the issue under the bar
  std::string notice;
  for (bool first = true;; first = false) {
    EndIfSignalled();
    if (!first) shelf = ReadShelfFolder(folder);
    reader::ShelfView view{std::move(shelf.issues), Heading(folder), notice};
    if (view.notice.empty() && shelf.unlisted > 0)
      view.notice = "The first " + std::to_string(content::kMostIssues) + " issues by name are shown; " +
                    std::to_string(shelf.unlisted) + " more are not.";
    std::size_t selection = 0;
    for (std::size_t k = 0; k < view.issues.size(); ++k)
      if (view.issues[k].file_name == selected) selection = k;
    int choice[2];
    if (pipe2(choice, O_CLOEXEC) != 0) {
      std::fprintf(stderr, "trimel: cannot start the shelf: %s\n", std::strerror(errno));
      std::exit(1);
    }
    const Ended shown = RunApart([&] {
      close(choice[0]);
      ShowShelfScreen(view, selection, choice[1]);
    });
    close(choice[1]);
    std::uint32_t chosen = 0;
    ssize_t got = -1;
    do {
      got = read(choice[0], &chosen, sizeof chosen);
    } while (got < 0 && errno == EINTR);
    close(choice[0]);
    EndIfSignalledWhile(shown);
    if (shown.by_signal || got != sizeof chosen || chosen >= view.issues.size()) EndAs(shown);

    selected = view.issues[chosen].file_name;
    notice.clear();
    const std::optional<std::string> path = ShelfIssuePath(folder, selected);
    if (!path) {
      notice = content::ShownFileName(selected) + " cannot be read now.";
      continue;
    }
    const Ended read = RunApart([&] { run_issue(*path, options); });
    EndIfSignalledWhile(read);
    if (read.by_signal) {
      // A hang-up or an end asked of the reader ends the shelf too; a crash of one issue does not.
      if (read.code == SIGHUP || read.code == SIGTERM || read.code == SIGINT || read.code == SIGQUIT ||
          read.code == SIGKILL)
        EndAs(read);
      notice = EndNotice(selected, read);
    } else if (read.code == kExitCtrlBreak) {
      EndAs(read);
    } else if (read.code != 0) {
      notice = EndNotice(selected, read);
    }
  }
}

}  // namespace trimel
