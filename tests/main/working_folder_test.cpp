// The private working folder of a named issue, on real files in a fresh
// folder: where it is made, what it holds, and that nothing stays behind.
#include "main/working_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/support/scratch_folder.h"

namespace trimel {
namespace {

namespace fs = std::filesystem;

// Each test works in its own scratch folder. EnterWorkingFolder moves the process into the folder
// it makes, so TearDown removes that folder and goes back to old_ before scratch_ is destroyed.
// scratch_ stands before root_ because root_ is initialised from it.
class WorkingFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { old_ = fs::current_path(); }
  void TearDown() override {
    RemoveWorkingFolder();
    fs::current_path(old_);
  }
  std::string Make(const std::string& name, const std::string& bytes = "=Cover=\r\n=End=\r\n") {
    const fs::path path = root_ / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  scratch::Folder scratch_{"trimel-folder-test"};
  const fs::path root_ = scratch_.path();
  fs::path old_;
};

TEST_F(WorkingFolderTest, AnIssueIsAFileOfAnyNameOrAFolderHoldingTrimelDat) {
  const std::string file = Make("odd name $.bin");
  Make("shelf/trimel.dat");
  fs::current_path(root_);
  EXPECT_EQ(LocateIssue("odd name $.bin").path, file) << "made absolute";
  EXPECT_EQ(LocateIssue("shelf").path, (root_ / "shelf/trimel.dat").string());
  EXPECT_EQ(LocateIssue("./shelf/../shelf/").path, (root_ / "shelf/trimel.dat").string());
}

TEST_F(WorkingFolderTest, AnIssueThatCannotBeReadSaysWhy) {
  fs::create_directories(root_ / "empty");
  // A folder in the place of trimel.dat: the name is there, but it is no regular file, and neither
  // is /dev/null.
  fs::create_directories(root_ / "nested/trimel.dat");
  const struct {
    std::string issue;
    std::string error;
  } cases[] = {
      {(root_ / "missing.dat").string(),
       "cannot read the issue '" + (root_ / "missing.dat").string() + "': No such file or directory"},
      {(root_ / "empty").string(), "the folder '" + (root_ / "empty").string() + "' holds no trimel.dat"},
      {(root_ / "nested").string(),
       "'" + (root_ / "nested/trimel.dat").string() + "' is not a magazine file"},
      {"/dev/null", "'/dev/null' is not a magazine file"},
  };
  for (const auto& c : cases) {
    const IssueFile found = LocateIssue(c.issue);
    EXPECT_EQ(found.path, "") << c.issue;
    EXPECT_EQ(found.error, c.error) << c.issue;
  }
}

TEST_F(WorkingFolderTest, TheBaseIsTheFirstAbsoluteFolderOfTheEnvironment) {
  const std::string runtime = (root_ / "run").string(), temp = (root_ / "tmp").string();
  fs::create_directories(runtime);
  fs::create_directories(temp);
  const std::string file = Make("plain-file");
  // Static, so that a lambda without captures can read it. A pointer the lambda returns holds
  // until the next case assigns a new map.
  static std::map<std::string, std::string> env;
  const EnvironmentLookup lookup = [](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  // An empty value counts as unset, and so does a folder that is missing or a path that names a
  // file; with no candidate left the base is /tmp.
  const struct {
    std::map<std::string, std::string> env;
    std::string base;
  } cases[] = {
      {{{"XDG_RUNTIME_DIR", runtime}, {"TMPDIR", temp}}, runtime},
      {{{"TMPDIR", temp}}, temp},
      {{{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", temp}}, temp},
      {{{"XDG_RUNTIME_DIR", "run"}, {"TMPDIR", temp}}, temp},  // relative: it would move with the folder
      {{{"XDG_RUNTIME_DIR", (root_ / "gone").string()}, {"TMPDIR", file}}, "/tmp"},
      {{}, "/tmp"},
  };
  for (const auto& c : cases) {
    env = c.env;
    EXPECT_EQ(WorkingFolderBase(lookup), c.base);
  }
}

TEST_F(WorkingFolderTest, TheFolderIsPrivateAndLinksTheIssueThenGoesWithEverythingInIt) {
  const std::string issue = Make("issue.bin");
  // Under 0277 a folder asked for with 0700 comes out as 0500, without the owner's write bit; the
  // mode check below expects the full 0700.
  const mode_t saved_umask = umask(0277);  // a umask that would leave a folder unwritable
  const std::string failure = EnterWorkingFolder(root_.string(), issue);
  // The umask belongs to the whole process, so it is put back before an assertion can leave the
  // test.
  umask(saved_umask);
  ASSERT_EQ(failure, "");
  // Kept for the checks after the removal, when WorkingFolderPath is empty.
  const std::string folder = WorkingFolderPath();
  ASSERT_EQ(fs::path(folder).parent_path(), root_);
  EXPECT_EQ(fs::path(folder).filename().string().rfind("trimel-", 0), 0u);
  EXPECT_EQ(fs::current_path(), fs::path(folder));
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(info.st_uid, geteuid());
  EXPECT_EQ(fs::read_symlink("trimel.dat"), fs::path(issue));
  // A second file beside the link, written through the current folder, so the removal has to take
  // more than what EnterWorkingFolder made.
  std::ofstream("$$$$$$$$.$$$") << "a section";

  RemoveWorkingFolder();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::exists(issue)) << "the issue itself is never touched";
  RemoveWorkingFolder();  // the second end finds nothing to do
  EXPECT_EQ(WorkingFolderPath(), "");
}

TEST_F(WorkingFolderTest, ASignalBeforeTheConsoleRemovesTheFolderAndEndsAsTheSignalDoes) {
  const std::string issue = Make("issue.bin");
  const fs::path base = root_ / "base";
  fs::create_directory(base);
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves with _exit, so it runs none of the test program's own clean-up. 100 and 101
    // are exits rather than signals and fail the check below.
    if (child == 0) {
      if (!EnterWorkingFolder(base.string(), issue).empty()) _exit(100);
      RemoveWorkingFolderOnSignals();
      raise(signal_number);
      _exit(101);  // not reached: the signal ends the child
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The parent must see a death by that very signal, so a handler that cleaned up and then
    // called exit would fail.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << "signal " << signal_number;
    EXPECT_TRUE(fs::is_empty(base)) << "signal " << signal_number;
  }
}

// A signal may come at any moment of a start or an end, between the making
// of the folder and its being noted, or while the end removes it: it must
// still leave nothing behind. Each child makes and removes its folder over
// and over until the signal comes, at a moment that differs from child to
// child.
TEST_F(WorkingFolderTest, ASignalAtAnyMomentOfAStartOrAnEndLeavesNothing) {
  const std::string issue = Make("issue.bin");
  const fs::path base = root_ / "base";
  fs::create_directory(base);
  int left = 0;
  for (int child_number = 0; child_number < 60; ++child_number) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The handlers come before the first folder and before the byte on the pipe; a signal sent
      // earlier would kill the child by default and test nothing.
      RemoveWorkingFolderOnSignals();
      if (write(ready[1], "r", 1) != 1) _exit(100);
      for (;;) {
        if (!EnterWorkingFolder(base.string(), issue).empty()) _exit(101);
        RemoveWorkingFolder();
      }
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    close(ready[1]);
    // The remainder is taken before the sum: child 1 gets 137 microseconds, child 11 gets 107, as
    // 407 % 400 is 7. The delays lie between 100 and 499 and differ for all 60.
    usleep(static_cast<useconds_t>(100 + child_number * 37 % 400));
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "child " << child_number;
    // Leftovers are counted and cleared, so one child's folder is not held against the next.
    if (!fs::is_empty(base)) {
      ++left;
      for (const fs::directory_entry& entry : fs::directory_iterator(base)) fs::remove_all(entry.path());
    }
  }
  EXPECT_EQ(left, 0) << "of 60 children";
}

TEST_F(WorkingFolderTest, ABaseThatCannotHoldTheFolderSaysWhy) {
  const std::string base = (root_ / "none").string();
  EXPECT_EQ(EnterWorkingFolder(base, Make("issue.bin")),
            "cannot make a working folder in '" + base + "': No such file or directory");
  // A failed start must note no path, so this stays as empty as before any start.
  EXPECT_EQ(WorkingFolderPath(), "");
}

}  // namespace
}  // namespace trimel
