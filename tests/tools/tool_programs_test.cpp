// The two programs as an author runs them: files in, files out, exit codes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "content/menu_table.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int exit_code = -1;
  std::string output{};  // standard output and standard error together
};

ProgramRun RunIn(const fs::path& dir, const std::string& command) {
  const std::string line = "cd '" + dir.string() + "' && " + command + " 2>&1";
  ProgramRun run;
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class ToolPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "trimel-tools-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Sources for every section the reader looks for, as an author writes them.
  std::vector<std::string> WriteIssueSources() {
    std::vector<std::string> names = {"Cover.txt", "Menu.txt"};
    Write(dir_ / "Cover.txt", "@X0E\u2554\u2550\u2557 Cover\n");
    std::string menu;
    for (int row = 1; row <= 24; ++row) menu += row == 12 ? "@X02\u2580\u2584\n" : "\n";
    Write(dir_ / "Menu.txt", menu);
    for (const content::MenuEntry& entry : content::MenuTable) {
      if (entry.section_key.empty()) continue;
      const std::string key(entry.section_key);
      const std::string name = key.substr(1, key.size() - 2) + ".txt";
      Write(dir_ / name, "@X0B" + std::string(entry.title) + "\r\n\r\nSome words.\r\n");
      names.push_back(name);
    }
    return names;
  }

  std::vector<std::string> FilesInDir() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_{};
};

const std::string kPack = TRIMEL_PACK_PROGRAM;
const std::string kCheck = TRIMEL_CHECK_PROGRAM;

TEST_F(ToolPrograms, APackedIssueChecksClean) {
  std::string sources;
  for (const std::string& name : WriteIssueSources()) sources += " " + name;
  const ProgramRun pack = RunIn(dir_, kPack + " -o trimel.dat" + sources);
  ASSERT_EQ(pack.exit_code, 0) << pack.output;
  EXPECT_EQ(pack.output, "");
  const ProgramRun check = RunIn(dir_, kCheck);  // ./trimel.dat when no file is named
  EXPECT_EQ(check.exit_code, 0) << check.output;
  EXPECT_EQ(check.output, "");

  const std::string first = Read(dir_ / "trimel.dat");
  ASSERT_EQ(RunIn(dir_, kPack + " -o again.dat" + sources).exit_code, 0);
  EXPECT_EQ(Read(dir_ / "again.dat"), first) << "packing the same sources twice differs";
}

TEST_F(ToolPrograms, ARefusedPackLeavesTheOldFileAndNoTemporaryFile) {
  Write(dir_ / "trimel.dat", "old issue");
  Write(dir_ / "Cover.txt", "fine\nstill fine\nbut \u20AC is not\n");
  const ProgramRun pack = RunIn(dir_, kPack + " -o trimel.dat Cover.txt");
  EXPECT_EQ(pack.exit_code, 1);
  EXPECT_NE(pack.output.find("Cover.txt:3:5: character U+20AC '\u20AC' has no CP437 glyph"),
            std::string::npos)
      << pack.output;
  EXPECT_EQ(Read(dir_ / "trimel.dat"), "old issue");
  EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"Cover.txt", "trimel.dat"}));
}

TEST_F(ToolPrograms, PackFailsWithExitTwoOnFileTrouble) {
  Write(dir_ / "Cover.txt", "x\n");
  const ProgramRun missing = RunIn(dir_, kPack + " -o trimel.dat Cover.txt Nowhere.txt");
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_NE(missing.output.find("cannot read Nowhere.txt"), std::string::npos) << missing.output;
  const ProgramRun unwritable = RunIn(dir_, kPack + " -o no/such/folder/trimel.dat Cover.txt");
  EXPECT_EQ(unwritable.exit_code, 2);
  EXPECT_NE(unwritable.output.find("cannot write no/such/folder/trimel.dat"), std::string::npos)
      << unwritable.output;
  EXPECT_EQ(RunIn(dir_, kPack + " Cover.txt").exit_code, 2) << "no -o";
  EXPECT_EQ(RunIn(dir_, kPack + " -o trimel.dat").exit_code, 2) << "no sources";
  EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"Cover.txt"}));
  const ProgramRun help = RunIn(dir_, kPack + " --help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.output.find("Usage: trimel-pack [--watch] -o OUTPUT SOURCE..."), std::string::npos);
}

TEST_F(ToolPrograms, CheckReportsFindingsAsFileAndLine) {
  Write(dir_ / "broken.dat", "=Cover=\r\n@X0E" + std::string(85, 'x') + "\r\n=End=\r\n");
  const ProgramRun check = RunIn(dir_, kCheck + " broken.dat");
  EXPECT_EQ(check.exit_code, 1);
  EXPECT_EQ(check.output.substr(0, check.output.find('\n')),
            "broken.dat:2: line shows 85 characters and wraps past column 80 (79 fit with the line end)");
  std::istringstream lines(check.output);
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("broken.dat:", 0), 0u) << line;
}

TEST_F(ToolPrograms, CheckExitsTwoWhenTheFileCannotBeRead) {
  const ProgramRun missing = RunIn(dir_, kCheck);
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_NE(missing.output.find("cannot read trimel.dat"), std::string::npos) << missing.output;
  fs::create_directory(dir_ / "folder.dat");
  EXPECT_EQ(RunIn(dir_, kCheck + " folder.dat").exit_code, 2);
  EXPECT_EQ(RunIn(dir_, kCheck + " a b").exit_code, 2) << "two files";
}

TEST_F(ToolPrograms, CheckSurvivesBinaryGarbage) {
  std::string garbage;
  unsigned state = 12345;
  for (int i = 0; i < 200000; ++i) {
    state = state * 1103515245u + 12345u;
    garbage += static_cast<char>((state >> 16) & 0xFF);
  }
  Write(dir_ / "garbage.dat", garbage);
  const ProgramRun check = RunIn(dir_, kCheck + " garbage.dat >/dev/null");
  EXPECT_EQ(check.exit_code, 1);
}

}  // namespace

namespace {

// Polls until done holds; the deadline only keeps a broken run from hanging.
bool Eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(PackWatch, RepacksAtEverySaveOfASourceOrAnIncludedFile) {
  std::string pattern = (fs::temp_directory_path() / "trimel-watch-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  Write(dir / "Cover.txt", "@X07first cover\n");
  Write(dir / "Opener.txt", "@X07opener\n@include \"box.txt\"\n");
  Write(dir / "box.txt", "@X07first box\n");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    execl(kPack.c_str(), kPack.c_str(), "--watch", "-o", "trimel.dat", "Cover.txt", "Opener.txt",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto holds = [&](const std::string& text) {
    return [&dir, text] { return Read(dir / "trimel.dat").find(text) != std::string::npos; };
  };
  EXPECT_TRUE(Eventually(holds("first box")));
  // An editor's save: a new file renamed over the old one.
  Write(dir / "Cover.tmp", "@X07second cover\n");
  fs::rename(dir / "Cover.tmp", dir / "Cover.txt");
  EXPECT_TRUE(Eventually(holds("second cover")));
  // A write in place of the included file.
  Write(dir / "box.txt", "@X07second box\n");
  EXPECT_TRUE(Eventually(holds("second box")));
  // A refused save leaves the last good file.
  Write(dir / "box.txt", "@X07bad \u0142\n");
  Write(dir / "Cover.txt", "@X07third cover\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(holds("second box")());
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  fs::remove_all(dir);
}

}  // namespace
