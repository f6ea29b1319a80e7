// The reader started on a named issue, as a user runs it: from the issue's
// own read-only folder or from another, two at once, and every way a run
// ends, with the private working folder gone after each.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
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

// An issue under an odd name in a folder of its own, and the folder the
// reader makes its private folders in ($TMPDIR), watched by the test. When
// the tests run as root the reader runs as nobody, so that read-only means
// read-only; the folders are opened up for that user.
struct Shelf {
  TempDir shelf;      // holds the issue
  TempDir base;       // the reader's $TMPDIR
  TempDir elsewhere;  // another folder to start from
  std::string issue_name = "phosphor 9 (copy).bin";
  std::string magazine = PackMagazine(StandardIssue());

  explicit Shelf(bool read_only = true) {
    shelf.Write(issue_name, magazine);
    chmod(shelf.File(issue_name).c_str(), 0444);
    chmod(shelf.path().c_str(), read_only ? 0555 : 0755);
    chmod(elsewhere.path().c_str(), 0755);
    unprivileged::HandTo(base.path(), unprivileged::Nobody());
  }
  ~Shelf() { chmod(shelf.path().c_str(), 0755); }

  std::string IssuePath() const { return shelf.File(issue_name); }

  std::unique_ptr<TerminalSession> Start(std::vector<std::string> args, const std::string& directory,
                                         std::map<std::string, std::string> env = {}) const {
    SessionOptions options;
    options.program = BuildPath("trimel");
    options.args = std::move(args);
    options.directory = directory;
    options.env = std::move(env);
    options.env["TMPDIR"] = base.path();
    options.as_unprivileged_user = true;
    return std::make_unique<TerminalSession>(options);
  }

  // The private folders that stand in the base now.
  std::vector<std::string> WorkingFolders() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(base.path())) names.push_back(entry.path().filename());
    return names;
  }
};

// Cover, menu, the fourth entry's article and back, then out through the
// closing cover: the whole road of a reading.
int ReadAnArticleAndLeave(TerminalSession& term) {
  if (!term.WaitForText(kCover)) return -1;
  term.Enter();
  if (!term.WaitForText(kMenuShown)) return -1;
  term.Enter();
  if (!term.WaitForText("Opener line 1")) return -1;
  term.Escape();
  if (!term.WaitForText(kMenuShown)) return -1;
  term.Escape();
  if (!term.WaitForText(kCover)) return -1;
  term.Enter();
  return term.WaitExit();
}

TEST(NamedIssue, OpensFromItsReadOnlyFolderAndFromAnotherAndLeavesNothing) {
  const Shelf s;
  const struct {
    const char* name;
    std::string directory;
    std::string issue;
  } starts[] = {
      {"in the read-only folder, by its own name", s.shelf.path(), s.issue_name},
      {"from another folder, by a relative path", s.elsewhere.path(),
       fs::relative(s.IssuePath(), s.elsewhere.path()).string()},
      {"by the folder that holds trimel.dat", s.elsewhere.path(), ""},
  };
  TempDir folder_issue;
  folder_issue.Write("trimel.dat", s.magazine);
  chmod(folder_issue.path().c_str(), 0555);
  for (const auto& start : starts) {
    SCOPED_TRACE(start.name);
    const std::string issue = start.issue.empty() ? folder_issue.path() : start.issue;
    auto term = s.Start({"--mute", issue}, start.directory);
    ASSERT_TRUE(term->WaitForText(kCover));
    ASSERT_EQ(s.WorkingFolders().size(), 1u) << "one private folder while it runs";
    struct stat folder {};
    ASSERT_EQ(stat((fs::path(s.base.path()) / s.WorkingFolders()[0]).c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(folder.st_uid, unprivileged::RunningAsRoot() ? unprivileged::Nobody().uid : geteuid())
        << "made by the reader's own user";
    EXPECT_EQ(ReadAnArticleAndLeave(*term), 0);
    EXPECT_EQ(NotRestored(*term), "");
    EXPECT_EQ(s.WorkingFolders(), std::vector<std::string>{}) << "nothing left behind";
    EXPECT_FALSE(fs::exists(fs::path(start.directory) / "$$$$$$$$.$$$"));
    EXPECT_EQ(s.shelf.Read(s.issue_name), s.magazine);
  }
  chmod(folder_issue.path().c_str(), 0755);
}

TEST(NamedIssue, TwoReadersOfOneIssueEachReadTheirOwnSection) {
  const Shelf s;
  auto first = s.Start({"--mute", s.IssuePath()}, s.elsewhere.path());
  auto second = s.Start({"--mute", s.IssuePath()}, s.elsewhere.path());
  ASSERT_TRUE(first->WaitForText(kCover));
  ASSERT_TRUE(second->WaitForText(kCover));
  EXPECT_EQ(s.WorkingFolders().size(), 2u);
  first->Enter();
  second->Enter();
  ASSERT_TRUE(first->WaitForText(kMenuShown));
  ASSERT_TRUE(second->WaitForText(kMenuShown));
  // The first pages the long article while the second opens another entry
  // and then leaves: in one folder they would share one section file.
  first->Enter();
  ASSERT_TRUE(first->WaitForText("Opener line 1"));
  second->Down();
  second->Enter();
  ASSERT_TRUE(second->WaitForText("ARTICLE =Funding="));
  second->Escape();
  ASSERT_TRUE(second->WaitForText(kMenuShown));
  second->Escape();
  ASSERT_TRUE(second->WaitForText(kCover));
  second->Enter();
  EXPECT_EQ(second->WaitExit(), 0);
  first->PageDown();
  EXPECT_TRUE(first->WaitForText("Opener line 25"));
  EXPECT_FALSE(first->Contains("Funding"));
  first->Escape();
  ASSERT_TRUE(first->WaitForText(kMenuShown));
  first->Escape();
  ASSERT_TRUE(first->WaitForText(kCover));
  first->Enter();
  EXPECT_EQ(first->WaitExit(), 0);
  EXPECT_EQ(s.WorkingFolders(), std::vector<std::string>{});
}

struct End {
  const char* name;
  std::function<void(const Shelf&, TerminalSession&)> cause;
  int exit_code;
  const char* shown;  // on the main screen afterwards; empty: nothing asked
};

void PrintTo(const End& end, std::ostream* out) { *out << end.name; }

class EveryEnd : public testing::TestWithParam<End> {};

TEST_P(EveryEnd, RemovesThePrivateFolder) {
  const End& end = GetParam();
  const Shelf s(false);
  auto term = s.Start({"--mute", s.IssuePath()}, s.elsewhere.path());
  ASSERT_TRUE(term->WaitForText(kCover));
  term->Enter();
  ASSERT_TRUE(term->WaitForText(kMenuShown));
  ASSERT_EQ(s.WorkingFolders().size(), 1u);
  end.cause(s, *term);
  EXPECT_EQ(term->WaitExit(), end.exit_code);
  EXPECT_EQ(NotRestored(*term), "");
  if (end.shown[0] != '\0') {
    EXPECT_TRUE(term->Contains(end.shown)) << term->RowText(1);
  }
  EXPECT_FALSE(term->Contains("trimel:")) << "no hint: the issue was named";
  EXPECT_EQ(s.WorkingFolders(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EveryEnd,
    testing::Values(
        End{"RunTimeError",
            [](const Shelf& s, TerminalSession& term) {
              fs::remove(s.IssuePath());  // the link in the private folder now leads nowhere
              term.Enter();
            },
            2, "Runtime error 002 at ExtractSection, opening trimel.dat."},
        End{"CtrlC", [](const Shelf&, TerminalSession& term) { term.SendBytes("\x03"); }, 255, "^C"},
        End{"SIGTERM", [](const Shelf&, TerminalSession& term) { term.Signal(SIGTERM); }, 128 + SIGTERM, ""},
        End{"SIGHUP", [](const Shelf&, TerminalSession& term) { term.Signal(SIGHUP); }, 128 + SIGHUP, ""},
        End{"SIGSEGV", [](const Shelf&, TerminalSession& term) { term.Signal(SIGSEGV); }, 128 + SIGSEGV, ""}),
    [](const testing::TestParamInfo<End>& end) { return end.param.name; });

}  // namespace
}  // namespace e2e
