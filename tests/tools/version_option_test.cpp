// Every authoring tool answers --version with one line: its name and the
// project's version (with the git revision in a checkout).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <string>

namespace {

struct Answer {
  int exit_code = -1;
  std::string output{};  // standard output and standard error together
};

Answer RunTool(const std::string& command) {
  Answer answer;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return answer;
  char buffer[256];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) answer.output.append(buffer, n);
  const int status = pclose(pipe);
  answer.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return answer;
}

struct Tool {
  const char* path;
  const char* name;
};

constexpr Tool kTools[] = {
    {TRIMEL_PACK_PROGRAM, "trimel-pack"},
    {TRIMEL_CHECK_PROGRAM, "trimel-check"},
    {TRIMEL_TUNE_COMPILER_PROGRAM, "trimel-tune-compiler"},
    {TRIMEL_TUNES_PROGRAM, "trimel-tunes"},
    {TRIMEL_SHOT_PROGRAM, "trimel-shot"},
    {TRIMEL_WEB_PROGRAM, "trimel-web"},
};

TEST(VersionOption, EveryToolPrintsItsNameAndTheProjectVersion) {
  for (const Tool& tool : kTools) {
    const Answer answer = RunTool(std::string(tool.path) + " --version");
    EXPECT_EQ(answer.exit_code, 0) << tool.name;
    // Built from a checkout, the line ends in its revision: " (git 4c37bbf1a2)".
    const std::string line = std::string(tool.name) + " " + TRIMEL_PROJECT_VERSION;
    EXPECT_TRUE(std::regex_match(answer.output, std::regex(line + "( \\(git [0-9a-f]{7,}(-dirty)?\\))?\n")))
        << answer.output;
  }
}

TEST(VersionOption, IsAnsweredOnlyAlone) {
  // Beside other arguments it is no request for the version: trimel-check
  // takes one file, trimel-pack knows no such option.
  EXPECT_EQ(RunTool(std::string(TRIMEL_CHECK_PROGRAM) + " --version trimel.dat").exit_code, 2);
  EXPECT_EQ(RunTool(std::string(TRIMEL_PACK_PROGRAM) + " -o out.dat --version").exit_code, 2);
}

}  // namespace
