// A tiny program on the terminal console, run by terminal_test in a
// pseudo-terminal. Scenarios:
//   keys   shows "hello", then the code of every key on row 2; 'q' ends it
//   wait   shows "waiting" and waits a minute
//   error  shows "x", waits for a key, then fails as a missing file does
//   job    runs "keys" as a job of a small shell that resumes it on "fg"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console/console.h"
#include "platform/terminal/terminal_backend.h"

namespace {

[[noreturn]] void Keys() {
  platform::console::InitConsole();
  platform::console::ClearScreen();
  platform::console::WriteText("hello");
  std::string codes;
  for (;;) {
    const std::uint8_t key = platform::console::GetKey();
    if (key == 'q') platform::console::ExitProgram(0);
    codes += std::to_string(key) + " ";
    if (key == 0) codes += std::to_string(platform::console::GetKey()) + " ";  // the scan code, even 113
    platform::console::MoveCursor(1, 2);
    platform::console::WriteText(codes);
  }
}

[[noreturn]] void Wait() {
  platform::console::InitConsole();
  platform::console::ClearScreen();
  platform::console::WriteText("waiting");
  platform::console::WaitMs(60000);
  platform::console::ExitProgram(3);
}

[[noreturn]] void Error() {
  platform::console::InitConsole();
  platform::console::WriteText("x");
  platform::console::GetKey();
  platform::console::RunError(2, "opening trimel.dat");
}

void TakeTerminal(pid_t group) {
  signal(SIGTTOU, SIG_IGN);
  tcsetpgrp(STDIN_FILENO, group);
  signal(SIGTTOU, SIG_DFL);
}

// Job control as a shell does it: the program in its own process group in
// the foreground; when it stops, the shell takes the terminal back, says so,
// and on a line of input continues it.
[[noreturn]] void Job() {
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    TakeTerminal(getpid());
    Keys();
  }
  setpgid(child, child);
  TakeTerminal(child);
  for (;;) {
    int status = 0;
    if (waitpid(child, &status, WUNTRACED) < 0) _exit(99);
    if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) _exit(128 + WTERMSIG(status));
    TakeTerminal(getpgrp());
    const char stopped[] = "[stopped]\r\n";
    [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, stopped, sizeof stopped - 1);
    char line[16];
    n = read(STDIN_FILENO, line, sizeof line);
    TakeTerminal(child);
    kill(-child, SIGCONT);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string scenario = argc > 1 ? argv[1] : "";
  static platform::terminal::TerminalBackend terminal;
  platform::console::UseConsoleBackend(&terminal);
  if (scenario == "keys") Keys();
  if (scenario == "wait") Wait();
  if (scenario == "error") Error();
  if (scenario == "job") Job();
  return 64;
}
