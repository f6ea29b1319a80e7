// The keyboard on a real pseudo-terminal, in a child whose terminal it is.
#include "platform/terminal/terminal_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace platform::terminal {
namespace {

// A Ctrl-Z that comes after a wait said the keyboard was readable stops the
// job with the shell's line modes back; after the resume the read that was
// due follows before the raw modes are set again. It must take what there
// is and come back, not wait for a line that nobody types.
TEST(TerminalInputTest, AReadInLineModesAfterASuspendNeverWaitsForALine) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int slave = open(ptsname(master), O_RDWR);  // the child's terminal from now on
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    alarm(5);  // a read that waits for a line ends the child here
    TerminalInput keyboard;
    if (!keyboard.Open()) _exit(2);
    termios line{};
    tcgetattr(STDIN_FILENO, &line);
    line.c_lflag |= ICANON;  // as the shell's modes after the suspend
    tcsetattr(STDIN_FILENO, TCSANOW, &line);
    char byte = 0;
    if (write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1) _exit(3);
    _exit(keyboard.Read(0, true) == TerminalInput::ReadResult::kRead ? 0 : 4);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(write(master, "x", 1), 1);  // typed, with no line end
  ASSERT_EQ(write(go[1], &byte, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                              : "exit status " + std::to_string(WEXITSTATUS(status)));
  for (const int fd : {ready[0], ready[1], go[0], go[1], master}) close(fd);
}

}  // namespace
}  // namespace platform::terminal
