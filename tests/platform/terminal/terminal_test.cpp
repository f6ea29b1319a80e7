// The console on a real pseudo-terminal: the driver program runs under
// forkpty, and its output goes through libvterm, so that the tests see what
// a user would see, and the terminal's modes as the user gets them back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/terminal/vterm_screen.h"

namespace platform::terminal {
namespace {

using testing::VtScreen;

// Runs the driver as a child on its own pseudo-terminal and owns the child and both descriptors.
// Output reaches vt only while ReadUntil or Wait runs, so a test has to wait for a screen state
// before it checks it.
class PtyProgram {
 public:
  // The given list is the child's whole environment, nothing is inherited: an empty list leaves
  // TERM unset.
  PtyProgram(const char* scenario, int columns, int rows,
             std::vector<std::string> environment = {"TERM=xterm"})
      : vt(columns, rows) {
    // A fresh pseudo-terminal's modes: what the program must leave behind.
    int scratch_master = -1, scratch_slave = -1;
    // The scratch pair only supplies the default modes. forkpty then starts the child's terminal
    // with the same ones, which gives ModesRestored a known state to compare with.
    openpty(&scratch_master, &scratch_slave, nullptr, nullptr, nullptr);
    tcgetattr(scratch_slave, &initial_modes);
    close(scratch_master);
    close(scratch_slave);

    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    pid = forkpty(&master_, nullptr, &initial_modes, &size);
    if (pid == 0) {
      // Several tests end the child with signals such as SIGSEGV and SIGQUIT, whose default action
      // would otherwise write a core file.
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      // execve takes a null-terminated array of pointers. These point into the strings of
      // environment, which must stay unchanged until the call.
      std::vector<char*> env;
      for (std::string& e : environment) env.push_back(e.data());
      env.push_back(nullptr);
      char* args[] = {const_cast<char*>(CONSOLE_DRIVER), const_cast<char*>(scenario), nullptr};
      execve(CONSOLE_DRIVER, args, env.data());
      // Reached only if execve fails; _exit keeps the forked copy from running the test program's
      // exit handlers.
      _exit(127);
    }
    // Held open so that the terminal's modes can still be read once the
    // program has ended.
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
  }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;
  // The child is killed only if Wait has not reaped it, because a reaped pid may belong to another
  // process by then. The waitpid after the kill leaves no zombie.
  ~PtyProgram() {
    if (!ended_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    close(slave_);
    close(master_);
  }

  // Feeds the program's output to the emulator until `done` holds.
  bool ReadUntil(const std::function<bool()>& done, int timeout_ms = 5000) {
    // The deadline is fixed once, so steady output cannot extend it. The condition is tested
    // before the time, so one that already holds succeeds without any read.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      ReadFor(static_cast<int>(left.count()));
    }
    return true;
  }

  ::testing::AssertionResult ShowsOnRow(int row, const std::string& text) {
    if (ReadUntil([&] { return vt.RowText(row) == text; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " shows \"" << vt.RowText(row) << "\"";
  }

  // Bytes written to the master side arrive as if typed, so the terminal's current modes decide
  // what a control byte such as 0x03 does.
  void Send(const std::string& bytes) {
    [[maybe_unused]] ssize_t n = write(master_, bytes.data(), bytes.size());
  }

  void Resize(int columns, int rows) {
    // The emulator changes size first, so that the repaint the child sends after the size change
    // is drawn on a screen of the new size.
    vt.Resize(columns, rows);
    const winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    ioctl(master_, TIOCSWINSZ, &size);
  }

  // The program's wait status once it has ended; -1 if it does not.
  int Wait(int timeout_ms = 10000) {
    int status = -1;
    // The child is polled with WNOHANG inside ReadUntil so that its output keeps being read; a
    // child blocked on a full terminal buffer could never end.
    const bool ended = ReadUntil(
        [&] {
          if (waitpid(pid, &status, WNOHANG) != pid) return false;
          ended_ = true;
          return true;
        },
        timeout_ms);
    // Output written just before the end may still be in the terminal, so one more read picks it
    // up. The -1 returned on a timeout counts neither as exited nor as signalled, so the callers'
    // status checks fail on it.
    if (ended) ReadFor(50);
    return ended ? status : -1;
  }

  termios Modes() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return modes;
  }

  ::testing::AssertionResult ModesRestored() const {
    // Compares the local, input and output flags and five control characters, and names the first
    // that differs. VMIN and VTIME are among them because they control how a raw read returns.
    const termios now = Modes();
    if (now.c_lflag != initial_modes.c_lflag)
      return ::testing::AssertionFailure() << "c_lflag " << std::hex << now.c_lflag;
    if (now.c_iflag != initial_modes.c_iflag)
      return ::testing::AssertionFailure() << "c_iflag " << std::hex << now.c_iflag;
    if (now.c_oflag != initial_modes.c_oflag) return ::testing::AssertionFailure() << "c_oflag";
    for (int cc : {VINTR, VQUIT, VSUSP, VMIN, VTIME}) {
      if (now.c_cc[cc] != initial_modes.c_cc[cc]) return ::testing::AssertionFailure() << "c_cc " << cc;
    }
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult ScreenGivenBack() const {
    // Judges only the output fed so far, so call it after Wait or a ReadUntil that has seen the
    // change.
    if (vt.alternate_screen) return ::testing::AssertionFailure() << "still on the alternate screen";
    if (!vt.cursor_visible) return ::testing::AssertionFailure() << "cursor still hidden";
    return ::testing::AssertionSuccess();
  }

  pid_t pid = -1;
  VtScreen vt;
  termios initial_modes{};

 private:
  void ReadFor(int timeout_ms) {
    pollfd fd{master_, POLLIN, 0};
    // The wait is capped at 20 ms so that ReadUntil gets to test its condition again even when no
    // output comes, as when Wait looks for the child's end. A timeout or failed read feeds nothing
    // and leaves the caller's deadline to decide.
    if (poll(&fd, 1, std::min(timeout_ms, 20)) <= 0) return;
    char bytes[4096];
    const ssize_t n = read(master_, bytes, sizeof bytes);
    if (n > 0) vt.Feed(std::string_view(bytes, static_cast<std::size_t>(n)));
  }

  int master_ = -1;
  int slave_ = -1;
  // Set once waitpid has reaped the child; from then on pid must not be signalled.
  bool ended_ = false;
};

bool Hello(PtyProgram& p) {
  return p.ReadUntil([&] { return p.vt.alternate_screen && p.vt.RowText(1) == "hello"; });
}

// "q" ends the driver: exit code 0, the main screen and the modes back.
void ExpectQuitsCleanly(PtyProgram& p) {
  p.Send("q");
  const int status = p.Wait();
  // A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(p.ScreenGivenBack());
  EXPECT_TRUE(p.ModesRestored());
}

// Row 2 collects the keys as code and scan, or the code alone for a character, so each expected
// text extends the one before. Columns count from 1, which puts the cursor at 6 after the five
// letters of "hello".
TEST(TerminalTest, KeysArriveAsThePcGivesThemAndEverythingComesBack) {
  PtyProgram p("keys", 80, 25);
  ASSERT_TRUE(Hello(p));
  // The cursor's mode may come in a later read than the row.
  EXPECT_TRUE(p.ReadUntil([&] { return p.vt.cursor_visible && p.vt.CursorColumn() == 6; }))
      << "visible " << p.vt.cursor_visible << ", column " << p.vt.CursorColumn();
  p.Send("\x1b[A");
  EXPECT_TRUE(p.ShowsOnRow(2, "0 72"));
  p.Send("\x1b[21;3~");
  EXPECT_TRUE(p.ShowsOnRow(2, "0 72 0 113"));
  p.Send("\x1b");  // alone: Escape once the wait is over
  EXPECT_TRUE(p.ShowsOnRow(2, "0 72 0 113 27"));
  // Sent only once 27 is on the screen; bytes that followed the Escape too soon could be taken as
  // an Alt key. The three bytes are two keys, é as 130 and Ctrl+A as 1.
  p.Send("\xc3\xa9\x01");
  EXPECT_TRUE(p.ShowsOnRow(2, "0 72 0 113 27 130 1"));
  ExpectQuitsCleanly(p);
}

TEST(TerminalTest, WorksWithoutTermSet) {
  PtyProgram p("keys", 80, 25, {});
  ASSERT_TRUE(Hello(p));
  // Two sequences in one write must still come out as two keys, Up and Home.
  p.Send("\x1b[A\x1b[H");
  EXPECT_TRUE(p.ShowsOnRow(2, "0 72 0 71"));
  ExpectQuitsCleanly(p);
}

TEST(TerminalTest, CtrlCEndsWith255AfterTheTerminalIsBack) {
  PtyProgram p("keys", 80, 25);
  ASSERT_TRUE(Hello(p));
  p.Send("\x03");
  const int status = p.Wait();
  // The driver must exit by itself with 255; death by SIGINT would fail here.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_TRUE(p.ScreenGivenBack());
  EXPECT_EQ(p.vt.RowText(1), "^C");
  EXPECT_TRUE(p.ModesRestored());
}

TEST(TerminalTest, CtrlCEndsAWaitAtOnce) {
  PtyProgram p("wait", 80, 25);
  // Seeing the text first makes sure that the Ctrl-C arrives after the driver has started up.
  ASSERT_TRUE(p.ReadUntil([&] { return p.vt.RowText(1) == "waiting"; }));
  p.Send("\x03");
  const int status = p.Wait(10000);  // well inside the minute the wait would last
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_TRUE(p.ScreenGivenBack());
}

TEST(TerminalTest, RunErrorIsReportedOnTheMainScreen) {
  PtyProgram p("error", 80, 25);
  ASSERT_TRUE(p.ReadUntil([&] { return p.vt.RowText(1) == "x"; }));
  p.Send(" ");
  const int status = p.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_TRUE(p.ScreenGivenBack());
  EXPECT_EQ(p.vt.RowText(1), "Runtime error 002 at opening trimel.dat.");
  EXPECT_TRUE(p.ModesRestored());
}

TEST(TerminalTest, FatalSignalsRestoreTheTerminalAndStillKill) {
  // Every signal ends its child, so each round needs a new one.
  for (int signal_number : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
    SCOPED_TRACE(strsignal(signal_number));
    PtyProgram p("keys", 80, 25);
    ASSERT_TRUE(Hello(p));
    kill(p.pid, signal_number);
    const int status = p.Wait();
    // The child must have died of the signal itself: a handler that restored the terminal and then
    // called exit would fail here.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_TRUE(p.ScreenGivenBack());
    EXPECT_TRUE(p.ModesRestored());
  }
}

TEST(TerminalTest, ResizeRepaintsWhileWaitingForAKey) {
  PtyProgram p("keys", 80, 25);
  ASSERT_TRUE(Hello(p));
  p.Resize(100, 31);
  // The 80x25 picture is centred: (100 - 80) / 2 gives ten blank columns and (31 - 25) / 2 three
  // blank rows, so row 1 moves to row 4.
  EXPECT_TRUE(p.ShowsOnRow(4, "          hello"));
  p.Resize(60, 20);
  EXPECT_TRUE(p.ShowsOnRow(1, "trimel needs 80x25, this terminal is 60x20: make it larger"));
  // The cursor's mode may come in a later read than the row's text.
  EXPECT_TRUE(p.ReadUntil([&] { return !p.vt.cursor_visible; })) << "hidden under the notice";
  p.Resize(80, 25);
  EXPECT_TRUE(p.ShowsOnRow(1, "hello"));
  EXPECT_TRUE(p.ReadUntil([&] { return p.vt.cursor_visible; })) << "shown again with the picture";
}

TEST(TerminalTest, ResizeRepaintsDuringAWait) {
  PtyProgram p("wait", 80, 25);
  ASSERT_TRUE(p.ReadUntil([&] { return p.vt.RowText(1) == "waiting"; }));
  p.Resize(82, 27);
  // Two more columns and rows leave a margin of one on each side, hence row 2 and one leading
  // space.
  EXPECT_TRUE(p.ShowsOnRow(2, " waiting"));
}

TEST(TerminalTest, TrueColourWhereTheTerminalSaysSo) {
  PtyProgram p("keys", 80, 25, {"TERM=xterm-256color", "COLORTERM=truecolor"});
  ASSERT_TRUE(Hello(p));
  const testing::VtCell cell = p.vt.At(1, 1);
  // The colour is a union, so its rgb part may be read only after this check. The expected 170 is
  // 42 * 255 / 63.
  ASSERT_TRUE(VTERM_COLOR_IS_RGB(&cell.foreground));
  EXPECT_EQ(cell.foreground.rgb.red, 170);  // light grey, DAC 42 at 8 bits
}

TEST(TerminalTest, CtrlZSuspendsAndTheJobComesBackRepainted) {
  PtyProgram p("job", 80, 25);
  ASSERT_TRUE(Hello(p));
  p.Send("\x1a");
  // The row of the message is not fixed, so all 25 are searched.
  ASSERT_TRUE(p.ReadUntil([&] {
    for (int row = 1; row <= 25; ++row) {
      if (p.vt.RowText(row) == "[stopped]") return true;
    }
    return false;
  }));
  EXPECT_TRUE(p.ScreenGivenBack());
  EXPECT_TRUE(p.ModesRestored()) << "the shell gets its modes while the job is stopped";
  // With the line modes back, input is handed over a line at a time, so the newline is needed.
  p.Send("fg\n");
  ASSERT_TRUE(Hello(p)) << "back on the alternate screen, repainted";
  // Read without waiting, so the raw modes must be set before the repaint shows up.
  EXPECT_EQ(p.Modes().c_lflag & ICANON, 0u) << "raw again";
  p.Send("\x1b[B");
  EXPECT_TRUE(p.ShowsOnRow(2, "0 80"));
  ExpectQuitsCleanly(p);
}

TEST(TerminalTest, WithoutATerminalItSaysSoAndEnds) {
  int out[2], err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    char* args[] = {const_cast<char*>(CONSOLE_DRIVER), const_cast<char*>("keys"), nullptr};
    execv(CONSOLE_DRIVER, args);
    _exit(127);
  }
  // The parent has to close its write ends, or the reads in drain would never see the end of the
  // output.
  close(out[1]);
  close(err[1]);
  auto drain = [](int fd) {
    std::string text;
    char bytes[256];
    for (ssize_t n; (n = read(fd, bytes, sizeof bytes)) > 0;) text.append(bytes, static_cast<std::size_t>(n));
    close(fd);
    return text;
  };
  const std::string stdout_text = drain(out[0]);
  const std::string stderr_text = drain(err[0]);
  int status = 0;
  // Reaped only after both pipes are drained, since a child stuck on a full pipe would not end.
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(stderr_text, "trimel: needs a terminal on standard input and output\n");
  EXPECT_EQ(stdout_text, "");
}

}  // namespace
}  // namespace platform::terminal
