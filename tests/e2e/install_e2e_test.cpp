// make install as a packager runs it, into a scratch DESTDIR: every file in
// its place, and the installed reader opening the installed issue.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "tests/e2e/reader.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

class Installed : public testing::Test {
 protected:
  // One installation for the whole suite, a component at a time (the
  // packages trimel and trimel-web), each through its own manifest, so that
  // the build's install_manifest.txt (make uninstall's list) stays as a real
  // make install left it.
  static void SetUpTestSuite() {
    destdir_ = new TempDir;
    installed_ = true;
    for (const char* component : {"trimel", "web"}) {
      const std::string command = std::string("DESTDIR=") + destdir_->path() + " " + TRIMEL_CMAKE_COMMAND +
                                  " --install " + TRIMEL_BUILD_DIR + " --component " + component + " >> " +
                                  destdir_->File("install.log") + " 2>&1";
      const int status = std::system(command.c_str());
      installed_ = installed_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
  }
  static void TearDownTestSuite() {
    delete destdir_;
    destdir_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(installed_) << destdir_->Read("install.log"); }

  static std::string Under(const std::string& path) { return destdir_->path() + path; }

  static TempDir* destdir_;
  static bool installed_;
};

TempDir* Installed::destdir_ = nullptr;
bool Installed::installed_ = false;

TEST_F(Installed, PutsEveryFileInItsPlace) {
  const std::string bin = TRIMEL_INSTALLED_BINDIR, man = TRIMEL_INSTALLED_MANDIR;
  for (const char* program : {"trimel", "trimel-pack", "trimel-check", "trimel-shot", "trimel-tunes"}) {
    const fs::path path = Under(bin + "/" + program);
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
    EXPECT_NE(fs::status(path).permissions() & fs::perms::others_exec, fs::perms::none) << path;
  }
  // The pages compressed, each the page the build wrote.
  for (const char* page : {"man1/trimel.1", "man1/trimel-pack.1", "man1/trimel-check.1", "man1/trimel-shot.1",
                           "man1/trimel-tunes.1", "man5/trimel.dat.5"}) {
    const std::string installed = Under(man + "/" + page + ".gz");
    ASSERT_TRUE(fs::is_regular_file(installed)) << installed;
    const std::string built = BuildPath("man/" + fs::path(page).filename().string());
    EXPECT_EQ(std::system(("gzip -dc " + installed + " | cmp -s - " + built).c_str()), 0) << page;
  }
  for (const char* doc : {"/README.md", "/authors-guide.md", "/copyright", "/changelog.gz"})
    EXPECT_TRUE(fs::is_regular_file(Under(std::string(TRIMEL_INSTALLED_DOCDIR) + doc))) << doc;
  for (const char* file :
       {"Contents.txt", "Cover.txt", "Menu.txt", "Welcome.txt", "Harbour.txt", "harbour.ans"})
    EXPECT_TRUE(
        fs::is_regular_file(Under(std::string(TRIMEL_INSTALLED_DOCDIR) + "/examples/new-issue/" + file)))
        << file;
  const std::string issue = Under(TRIMEL_INSTALLED_ISSUE);
  EXPECT_EQ(std::system((Under(bin + "/trimel-check") + " " + issue + " > /dev/null").c_str()), 0)
      << "the installed issue checks clean";
}

TEST_F(Installed, TheInstalledDocsPointOnlyAtInstalledThings) {
  // The clone's README and guides speak of the source tree and its builds;
  // what the doc dir holds is written for the installed reader.
  const std::string docdir = TRIMEL_INSTALLED_DOCDIR;
  const std::regex link(R"(\]\(([^)#]+)[^)]*\))");
  int documents = 0;
  for (const auto& entry : fs::directory_iterator(Under(docdir))) {
    if (entry.path().extension() != ".md") continue;
    ++documents;
    const std::string text = destdir_->Read(docdir + "/" + entry.path().filename().string());
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
      const std::string target = (*it)[1];
      if (target.find("://") == std::string::npos) {
        EXPECT_TRUE(fs::exists(entry.path().parent_path() / target))
            << entry.path() << " links to " << target;
      }
    }
    EXPECT_EQ(text.find("build/"), std::string::npos) << entry.path() << " names a build folder";
  }
  EXPECT_GT(documents, 0);
  EXPECT_NE(destdir_->Read(docdir + "/README.md").find(std::string("trimel ") + TRIMEL_INSTALLED_ISSUE),
            std::string::npos)
      << "the README shows how to open the installed issue";
}

TEST_F(Installed, TheInstalledReaderOpensTheInstalledIssueFromAnyFolder) {
  TempDir anywhere;
  SessionOptions options;
  options.program = Under(std::string(TRIMEL_INSTALLED_BINDIR) + "/trimel");
  options.args = {"--mute", Under(TRIMEL_INSTALLED_ISSUE)};
  options.directory = anywhere.path();
  TerminalSession term(options);
  ASSERT_TRUE(term.WaitForText("THE TEXT-MODE QUARTERLY")) << "the cover";
  term.Enter();
  ASSERT_TRUE(term.WaitForText("CONTENTS")) << "the menu screen";
  term.Escape();
  ASSERT_TRUE(term.WaitForText("THE TEXT-MODE QUARTERLY"));
  term.Enter();
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_EQ(NotRestored(term), "");
  EXPECT_TRUE(fs::is_empty(anywhere.path()));
}

TEST_F(Installed, TheInstalledReaderPlaysItsMusic) {
  // The sound lives in a module of its own, which the installed reader must
  // find beside itself; without it the reader would run on in silence.
  TempDir anywhere;
  SessionOptions options;
  options.program = Under(std::string(TRIMEL_INSTALLED_BINDIR) + "/trimel");
  options.args = {Under(TRIMEL_INSTALLED_ISSUE)};
  options.directory = anywhere.path();
  TempDir audio;
  options.env = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio.File("out.raw")}};
  TerminalSession term(options);
  ASSERT_TRUE(term.WaitForText("THE TEXT-MODE QUARTERLY"));
  ASSERT_TRUE(term.WaitUntil([&] {
    return audio.Exists("out.raw") && audio.Read("out.raw").size() > 44100 * 4;
  })) << "a second of sound";
  term.SendBytes("\x03");
  EXPECT_EQ(term.WaitExit(), 255);
}

// An author's first hour with the installed tools only: a new issue from the
// template, packed and checked clean, its own menu with the bar on its first
// entry, screenshots; the installed example is the same issue.
TEST_F(Installed, ANewAuthorPacksChecksAndShootsAnIssueOfTheirOwn) {
  TempDir work;
  const std::string bin = Under(TRIMEL_INSTALLED_BINDIR) + "/";
  const auto run = [&](const std::string& command) {
    const int status = std::system(("cd " + work.path() + " && " + command + " >> log 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const std::string sources = " Contents.txt About.txt Cover.txt Menu.txt Welcome.txt Harbour.txt";
  ASSERT_EQ(run(bin + "trimel-pack --new issue"), 0) << work.Read("log");
  ASSERT_EQ(run("cd issue && " + bin + "trimel-pack -o trimel.dat" + sources), 0) << work.Read("log");
  EXPECT_EQ(run(bin + "trimel-check issue/trimel.dat"), 0) << work.Read("log");
  EXPECT_EQ(run(bin + "trimel-shot -f issue/trimel.dat -o menu.png menu"), 0) << work.Read("log");
  EXPECT_EQ(run(bin + "trimel-shot -f issue/trimel.dat -o harbour.png article Harbour"), 0)
      << work.Read("log");
  EXPECT_TRUE(work.Exists("menu.png") && work.Exists("harbour.png"));
  const std::string example = Under(std::string(TRIMEL_INSTALLED_DOCDIR) + "/examples/new-issue");
  ASSERT_EQ(run("cd " + example + " && " + bin + "trimel-pack -o " + work.File("example.dat") + sources), 0)
      << work.Read("log");
  EXPECT_EQ(work.Read("example.dat"), work.Read("issue/trimel.dat")) << "the example is the template";
  EXPECT_EQ(work.Read("log").find("warning"), std::string::npos) << work.Read("log");

  SessionOptions options;
  options.program = bin + "trimel";
  options.args = {"--mute", work.File("issue/trimel.dat")};
  options.directory = work.path();
  TerminalSession term(options);
  ASSERT_TRUE(term.WaitForText("THE HARBOUR QUARTERLY")) << "the cover";
  term.Enter();
  ASSERT_TRUE(term.WaitForText("The Harbour")) << "the menu";
  term.Enter();  // the first entry is under the bar
  ASSERT_TRUE(term.WaitForText("This is Welcome.txt")) << "the bar starts on the first entry";
  term.Escape();
  ASSERT_TRUE(term.WaitForText("The Harbour"));
  term.Escape();
  ASSERT_TRUE(term.WaitForText("THE HARBOUR QUARTERLY"));
  term.Enter();
  EXPECT_EQ(term.WaitExit(), 0);
}

TEST_F(Installed, TheHintNamesTheIssueInstalledBesideTheReader) {
  // Found from the program's own place, so the tree may stand under any
  // DESTDIR or prefix.
  TempDir empty;
  SessionOptions options;
  options.program = Under(std::string(TRIMEL_INSTALLED_BINDIR) + "/trimel");
  options.directory = empty.path();
  TerminalSession term(options);
  EXPECT_EQ(term.WaitExit(), 2);
  const std::string issue = fs::canonical(Under(TRIMEL_INSTALLED_ISSUE)).string();
  EXPECT_NE(term.raw_output().find("the installed one: " + issue), std::string::npos) << term.raw_output();
}

}  // namespace
}  // namespace e2e
