// The reader and its surroundings: started without a terminal, and two
// readers sharing one directory and so one temporary file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/e2e/reader.h"

namespace e2e {
namespace {

constexpr const char* kTemp = "$$$$$$$$.$$$";

struct Finished {
  int status = -1;  // as a shell reports it; -1 when the program did not end in time
  std::string out, err;
};

// Reads what is there, without waiting.
std::string Drain(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::string all;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return all;
    all.append(buffer, static_cast<std::size_t>(n));
  }
}

enum class Stream { kDevNull, kPipe, kTerminal };

struct NoTerminal {
  const char* name;
  Stream in, out;
};

void PrintTo(const NoTerminal& n, std::ostream* out) { *out << n.name; }

// Runs the reader in the directory with the standard input and output asked
// for, standard error to a pipe; plain fork and exec, no session of its own.
Finished RunWithout(const TempDir& dir, const NoTerminal& how) {
  int out[2] = {-1, -1}, err[2] = {-1, -1};
  int terminal = -1, terminal_end = -1;  // a pseudo-terminal for whichever end wants one
  if (pipe(out) != 0 || pipe(err) != 0 || openpty(&terminal, &terminal_end, nullptr, nullptr, nullptr) != 0) {
    return {};
  }
  const std::string program = BuildPath("trimel");
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_RDWR);
    dup2(how.in == Stream::kDevNull ? null : terminal_end, STDIN_FILENO);
    dup2(how.out == Stream::kPipe       ? out[1]
         : how.out == Stream::kTerminal ? terminal_end
                                        : null,
         STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    char term[] = "TERM=xterm-256color", colorterm[] = "COLORTERM=truecolor",
         audio[] = "SDL_AUDIODRIVER=dummy";
    char* env[] = {term, colorterm, audio, nullptr};
    execle(program.c_str(), program.c_str(), static_cast<char*>(nullptr), env);
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  close(terminal_end);
  Finished finished;
  int status = 0;
  for (int waited_ms = 0; waited_ms < 10000; waited_ms += 10) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (finished.status < 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  finished.out = Drain(how.out == Stream::kTerminal ? terminal : out[0]);
  finished.err = Drain(err[0]);
  for (int fd : {out[0], err[0], terminal}) close(fd);
  return finished;
}

class WithoutATerminal : public testing::TestWithParam<NoTerminal> {};

TEST_P(WithoutATerminal, TheReaderSaysSoInOneLineAndTouchesNothing) {
  TempDir dir;
  const std::string magazine = PackMagazine(StandardIssue());
  dir.Write("trimel.dat", magazine);
  const Finished f = RunWithout(dir, GetParam());
  ASSERT_NE(f.status, -1) << "it ends by itself, waiting for nothing";
  EXPECT_NE(f.status, 0);
  EXPECT_EQ(f.err, "trimel: needs a terminal on standard input and output\n");
  EXPECT_EQ(f.out, "") << "no escape sequences, no report";
  EXPECT_FALSE(dir.Exists(kTemp));
  EXPECT_EQ(dir.Read("trimel.dat"), magazine);
}

INSTANTIATE_TEST_SUITE_P(
    Redirections, WithoutATerminal,
    testing::Values(NoTerminal{"InputNullOutputPipe", Stream::kDevNull, Stream::kPipe},
                    NoTerminal{"InputTerminalOutputPipe", Stream::kTerminal, Stream::kPipe},
                    NoTerminal{"InputNullOutputTerminal", Stream::kDevNull, Stream::kTerminal}),
    [](const testing::TestParamInfo<NoTerminal>& n) { return n.param.name; });

// A second reader started in the first one's directory.
std::unique_ptr<TerminalSession> SecondReader(const Reader& first) {
  SessionOptions options;
  options.program = BuildPath("trimel");
  options.directory = first.dir.path();
  return std::make_unique<TerminalSession>(options);
}

// Both readers write the same temporary file. The one that ends first
// deletes it; the other makes it afresh for its closing cover and so ends
// cleanly too.
TEST(TwoReadersEndToEnd, TheSecondMakesTheTemporaryFileAgainForItsCover) {
  Reader a;
  ASSERT_TRUE(a.LeaveCoverToMenu());
  std::unique_ptr<TerminalSession> b = SecondReader(a);
  ASSERT_TRUE(b->WaitForText("COVER OF THE FIXTURE ISSUE"));
  b->Enter();
  ASSERT_TRUE(b->WaitForText("ENU SCREEN"));

  a.term->Escape();
  ASSERT_TRUE(a.WaitFor("COVER OF THE FIXTURE ISSUE"));
  a.term->Enter();
  EXPECT_EQ(a.term->WaitExit(), 0);
  EXPECT_FALSE(a.dir.Exists(kTemp)) << "the first to end deletes the shared file";

  b->Escape();
  ASSERT_TRUE(b->WaitForText("COVER OF THE FIXTURE ISSUE"));
  b->Enter();
  EXPECT_EQ(b->WaitExit(), 0);
  EXPECT_FALSE(a.dir.Exists(kTemp));
  EXPECT_EQ(NotRestored(*b), "");
}

// When the first ends while the second shows its closing cover, the second
// finds the file gone at its shut-down.
TEST(TwoReadersEndToEnd, TheSecondFindsTheFileGoneWhenTheFirstEndsDuringItsLastCover) {
  Reader a;
  ASSERT_TRUE(a.LeaveCoverToMenu());
  std::unique_ptr<TerminalSession> b = SecondReader(a);
  ASSERT_TRUE(b->WaitForText("COVER OF THE FIXTURE ISSUE"));
  b->Enter();
  ASSERT_TRUE(b->WaitForText("ENU SCREEN"));
  b->Escape();
  ASSERT_TRUE(b->WaitForText("COVER OF THE FIXTURE ISSUE"));

  a.term->Escape();
  ASSERT_TRUE(a.WaitFor("COVER OF THE FIXTURE ISSUE"));
  a.term->Enter();
  EXPECT_EQ(a.term->WaitExit(), 0);

  b->Enter();
  EXPECT_EQ(b->WaitExit(), 2);
  EXPECT_TRUE(b->Contains("Runtime error 002 at ShutDown, opening $$$$$$$$.$$$."));
  EXPECT_EQ(NotRestored(*b), "");
}

}  // namespace
}  // namespace e2e
