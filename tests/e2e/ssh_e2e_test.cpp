// The reader served over SSH, as docs/ssh.md sets it up: an OpenSSH server
// of the test's own on 127.0.0.1 (its own host key and configuration in a
// temporary folder, a throwaway user with a key to log in with, the reader
// forced as that user's command), and the ssh client in a pseudo-terminal,
// as a person would connect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/ssh_server.h"
#include "tests/e2e/terminal_session.h"

namespace e2e {
namespace {

// Cover, Enter, the menu, Esc, the cover once more, Enter: the end. The
// cover in UTF-8, its blocks as blocks: the recipe gives the locale, which
// ssh does not carry unless the client sends it.
int ReadCoverAndMenu(TerminalSession& term) {
  if (!term.WaitForText("IN THIS ISSUE", 20000)) return -2;
  if (!term.Contains("\u2588")) return -5;
  term.Enter();
  if (!term.WaitForText("CONTENTS", 20000)) return -3;
  term.Escape();
  if (!term.WaitUntil([&] { return !term.Contains("CONTENTS"); }, 20000) ||
      !term.WaitForText("IN THIS ISSUE", 20000))
    return -4;
  term.Enter();
  return term.WaitExit(20000);
}

TEST(SshEndToEnd, AReaderServedOverSshSeesTheIssueAndHearsNothingFromTheServer) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: starts an SSH server and makes a throwaway user";
  for (const char* program : {kSshd, kSsh, kSshKeygen, "/usr/sbin/useradd"}) {
    if (access(program, X_OK) != 0)
      GTEST_SKIP() << program << " is missing: scripts/install-deps installs it";
  }
  SshServer server;
  ASSERT_EQ(server.failure(), "");
  // A user of the same number may have left folders before this one.
  const std::vector<std::string> before = FoldersOf(server.uid());
  {
    TerminalSession term(server.Client(false));
    EXPECT_EQ(ReadCoverAndMenu(term), 0) << term.raw_output().substr(0, 400);
    EXPECT_EQ(NotRestored(term), "");
  }
  EXPECT_FALSE(server.Heard("plain")) << "no audio device opened on the server";
  EXPECT_EQ(FoldersOf(server.uid()), before) << "the private working folder is gone";

  // The control: asked for on the command line, the music does play there.
  {
    TerminalSession term(server.Client(true));
    EXPECT_EQ(ReadCoverAndMenu(term), 0);
  }
  EXPECT_TRUE(server.Heard("tune"));
}

}  // namespace
}  // namespace e2e
