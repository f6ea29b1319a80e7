// The reader served over SSH, as docs/ssh.md sets it up: an OpenSSH server
// of the test's own on 127.0.0.1 (its own host key and configuration in a
// temporary folder, a throwaway user with a key to log in with, the reader
// forced as that user's command), and the ssh client in a pseudo-terminal,
// as a person would connect.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/ssh_server.h"
#include "tests/e2e/terminal_session.h"

namespace e2e {
namespace {

// Cover, Enter, the menu, Esc, the cover once more, Enter: the end, which
// after holds (0) or not (-1). The cover in UTF-8, its blocks as blocks:
// the recipe gives the locale, which ssh does not carry unless the client
// sends it.
int ReadCoverAndMenuThen(TerminalSession& term, const std::function<bool()>& after) {
  if (!term.WaitForText("IN THIS ISSUE", 20000)) return -2;
  if (!term.Contains("\u2588")) return -5;
  term.Enter();
  if (!term.WaitForText("CONTENTS", 20000)) return -3;
  term.Escape();
  if (!term.WaitUntil([&] { return !term.Contains("CONTENTS"); }, 20000) ||
      !term.WaitForText("IN THIS ISSUE", 20000))
    return -4;
  term.Enter();
  return after() ? 0 : -1;
}

int ReadCoverAndMenu(TerminalSession& term) {
  const int read = ReadCoverAndMenuThen(term, [] { return true; });
  return read == 0 ? term.WaitExit(20000) : read;
}

TEST(SshEndToEnd, AReaderServedOverSshSeesTheIssueAndHearsNothingFromTheServer) {
  if (const std::string why = SshServerUnavailable(); !why.empty()) GTEST_SKIP() << why;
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

// ForceCommand trimel FOLDER: one account serves a whole archive. The shelf
// shows, opens an issue, comes back after it and ends on Esc, and the
// issue's private folder goes with it.
TEST(SshEndToEnd, OneAccountServesAShelfOfIssues) {
  if (const std::string why = SshServerUnavailable(); !why.empty()) GTEST_SKIP() << why;
  SshServer server;
  ASSERT_EQ(server.failure(), "");
  const std::vector<std::string> before = FoldersOf(server.uid());
  TerminalSession term(server.ShelfClient());
  ASSERT_TRUE(term.WaitForText("2 issues, the newest first", 20000)) << term.raw_output().substr(0, 400);
  EXPECT_NE(term.RowText(12).find("PHOSPHOR"), std::string::npos) << "the bundled issue by its About";
  EXPECT_NE(term.RowText(12).find("No. 9  2026-12"), std::string::npos);
  EXPECT_NE(term.RowText(13).find("phosphor8"), std::string::npos) << "without an About, by name, after";
  term.Down();
  ASSERT_TRUE(term.WaitUntil([&] { return term.RowText(12).find("phosphor8") != std::string::npos; }, 20000));
  term.Enter();
  EXPECT_EQ(ReadCoverAndMenuThen(term,
                                 [&] {
                                   return term.WaitForText("2 issues, the newest first", 20000) &&
                                          term.RowText(12).find("phosphor8") != std::string::npos;
                                 }),
            0);
  term.Escape();
  EXPECT_EQ(term.WaitExit(20000), 0);
  EXPECT_EQ(NotRestored(term), "");
  EXPECT_FALSE(server.Heard("shelf")) << "no audio device opened on the server";
  EXPECT_EQ(FoldersOf(server.uid()), before) << "the private working folder is gone";
}

}  // namespace
}  // namespace e2e
