// trimel FOLDER on a folder of issues, as a person uses the shelf: it shows
// the issues newest first, opens one exactly as trimel ISSUE would, comes
// back after it with that issue under the bar, and ends on Esc; every other
// way an issue ends, and what a hostile folder holds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/reader.h"
#include "tests/support/unprivileged_user.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCover = "COVER OF THE FIXTURE ISSUE";
constexpr const char* kMenuShown = "ENU SCREEN";  // the parked cursor covers the "M"
constexpr int kBarRow = 12;

std::string WithAbout(const std::vector<std::string>& fields) {
  std::vector<Section> issue = StandardIssue();
  issue.insert(issue.begin(), Section{"=About=", fields});
  return PackMagazine(issue);
}

// A folder of issues, readable by the reader's user, and the folder the
// reader makes its private folders in.
struct ShelfFolder {
  TempDir shelf;
  TempDir base;

  ShelfFolder() {
    shelf.Write("quarterly-8.dat", WithAbout({"Title: The Quarterly", "Number: 8", "Date: 2026-09"}));
    shelf.Write("quarterly-9.dat", WithAbout({"Title: The Quarterly", "Number: 9", "Date: 2026-12-01",
                                              "Summary: THE WINTER ISSUE, with a contest."}));
    // A name that would retitle a terminal shows as text; a FIFO of the right name is passed over.
    shelf.Write("\x1b]0;owned\x07.dat", PackMagazine(StandardIssue()));
    mkfifo(shelf.File("waits.dat").c_str(), 0644);
    for (const auto& entry : fs::directory_iterator(shelf.path())) chmod(entry.path().c_str(), 0644);
    chmod(shelf.path().c_str(), 0755);
    unprivileged::HandTo(base.path(), unprivileged::Nobody());
  }

  std::unique_ptr<TerminalSession> Start() const {
    SessionOptions options;
    options.program = BuildPath("trimel");
    options.args = {"--mute", shelf.path()};
    options.directory = base.path();
    options.env["TMPDIR"] = base.path();
    options.as_unprivileged_user = true;
    return std::make_unique<TerminalSession>(options);
  }

  std::size_t WorkingFolders() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(base.path())) ++count;
    return count;
  }
};

TEST(Shelf, ShowsTheIssuesOpensOneReturnsAfterItAndEndsOnEsc) {
  const ShelfFolder folder;
  auto term = folder.Start();
  ASSERT_TRUE(term->WaitForText("3 issues, the newest first")) << term->RowText(4);
  EXPECT_NE(term->RowText(kBarRow).find("The Quarterly"), std::string::npos);
  EXPECT_NE(term->RowText(kBarRow).find("No. 9  2026-12-01"), std::string::npos)
      << "the newest under the bar";
  EXPECT_EQ(term->Cell(6, kBarRow).bg, kGreen);
  EXPECT_EQ(term->Cell(6, kBarRow).fg, kBlack);
  EXPECT_NE(term->RowText(kBarRow + 1).find("No. 8  2026-09"), std::string::npos);
  EXPECT_NE(term->RowText(kBarRow - 1).find("\\e]0;owned\\a"), std::string::npos)
      << "the name shown visibly, round above";
  EXPECT_TRUE(term->Contains("THE WINTER ISSUE, with a contest."))
      << "the summary of the issue under the bar";
  EXPECT_FALSE(term->Contains("waits")) << "a FIFO is no issue";
  EXPECT_EQ(folder.WorkingFolders(), 0u);

  term->Enter();
  ASSERT_TRUE(term->WaitForText(kCover));
  EXPECT_EQ(folder.WorkingFolders(), 1u) << "the issue reads from a private folder, as trimel ISSUE does";
  term->Enter();
  ASSERT_TRUE(term->WaitForText(kMenuShown));
  term->Enter();
  ASSERT_TRUE(term->WaitForText("Opener line 1"));
  term->Escape();
  ASSERT_TRUE(term->WaitForText(kMenuShown));
  term->Escape();
  ASSERT_TRUE(term->WaitForText(kCover));
  term->Enter();
  ASSERT_TRUE(term->WaitForText("3 issues, the newest first"));
  EXPECT_NE(term->RowText(kBarRow).find("No. 9"), std::string::npos) << "back with that issue under the bar";
  EXPECT_EQ(folder.WorkingFolders(), 0u) << "the issue's private folder is gone";
  EXPECT_TRUE(term->alt_screen());

  term->Down();
  ASSERT_TRUE(term->WaitUntil([&] { return term->RowText(kBarRow).find("No. 8") != std::string::npos; }));
  term->Escape();
  EXPECT_EQ(term->WaitExit(), 0);
  EXPECT_EQ(NotRestored(*term), "");
}

// A shelf opens only in the terminal, and only as a shelf: what takes one
// issue refuses it before the terminal is touched; a folder of no issue is
// one without trimel.dat, as always.
TEST(Shelf, WhatTakesOneIssueRefusesAShelfBeforeTheTerminalIsTouched) {
  const ShelfFolder folder;
  TempDir empty;
  empty.Write("notes.txt", "no issue here");
  chmod(empty.path().c_str(), 0755);
  const struct {
    std::vector<std::string> args;
    int exit_status;
    std::string shown;
  } cases[] = {
      {{"--section=Cover", folder.shelf.path()},
       64,
       "trimel: --section takes one issue, not a shelf of them\r\n"},
      {{"--window", folder.shelf.path()},
       1,
       "trimel: a shelf of issues shows in a terminal; name one of its issues for a window\r\n"},
      {{empty.path()}, 66, "trimel: the folder '" + empty.path() + "' holds no trimel.dat\r\n"},
  };
  for (const auto& c : cases) {
    SessionOptions options;
    options.program = BuildPath("trimel");
    options.args = c.args;
    options.directory = folder.base.path();
    TerminalSession term(options);
    EXPECT_EQ(term.WaitExit(), c.exit_status) << c.args[0];
    EXPECT_EQ(term.raw_output(), c.shown) << c.args[0];
  }
}

struct IssueEnd {
  const char* name;
  std::function<void(TerminalSession&)> cause;
  int exit_status;  // of the shelf; -1: the shelf comes back
};

void PrintTo(const IssueEnd& end, std::ostream* out) { *out << end.name; }

class ShelfIssueEnd : public testing::TestWithParam<IssueEnd> {};

// An end the user or the system asks for ends the shelf too, with the
// terminal and the private folder given back; a failed issue gives the
// shelf back with word of it.
TEST_P(ShelfIssueEnd, EndsTheShelfAsItWouldEndTheIssue) {
  const IssueEnd& end = GetParam();
  const ShelfFolder folder;
  // The oldest holds a contents section that names a section it lacks: the reader refuses it at start.
  folder.shelf.Write("broken.dat",
                     "=Contents=\r\nGone|=Gone=\r\nQUIT|\r\n=End=\r\n" + PackMagazine(StandardIssue()));
  chmod(folder.shelf.File("broken.dat").c_str(), 0644);
  auto term = folder.Start();
  ASSERT_TRUE(term->WaitForText("4 issues, the newest first"));
  if (end.exit_status == -1) {
    term->Up();  // round to the last: the oldest
    ASSERT_TRUE(term->WaitUntil([&] { return term->RowText(kBarRow).find("broken") != std::string::npos; }));
    term->Enter();
    ASSERT_TRUE(term->WaitForText("broken ended with status 2"));
    EXPECT_TRUE(term->Contains("4 issues, the newest first"));
    EXPECT_NE(term->RowText(kBarRow).find("broken"), std::string::npos);
    term->Escape();
    EXPECT_EQ(term->WaitExit(), 0);
    EXPECT_TRUE(term->Contains("Runtime error 002 at ReadContents")) << "the report stands after the shelf";
  } else {
    term->Enter();
    ASSERT_TRUE(term->WaitForText(kCover));
    term->Enter();
    ASSERT_TRUE(term->WaitForText(kMenuShown));
    end.cause(*term);
    EXPECT_EQ(term->WaitExit(), end.exit_status);
  }
  EXPECT_EQ(NotRestored(*term), "");
  EXPECT_EQ(folder.WorkingFolders(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ShelfIssueEnd,
    testing::Values(IssueEnd{"RunTimeError", nullptr, -1},
                    IssueEnd{"CtrlC", [](TerminalSession& term) { term.SendBytes("\x03"); }, 255},
                    IssueEnd{"SIGTERM", [](TerminalSession& term) { term.Signal(SIGTERM); }, 128 + SIGTERM},
                    IssueEnd{"SIGHUP", [](TerminalSession& term) { term.Signal(SIGHUP); }, 128 + SIGHUP}),
    [](const testing::TestParamInfo<IssueEnd>& end) { return end.param.name; });

}  // namespace
}  // namespace e2e
