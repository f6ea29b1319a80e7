// The two programs: trimel-tunec as the build runs it, trimel-tunes as people do.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "music/player/compiled_tunes.h"
#include "music/player/music_player.h"
#include "music/synth/tune_facts.h"
#include "tests/support/scratch_folder.h"

namespace music {
namespace {

// The tests run both programs through the shell and judge them by exit code, printed text and the
// files they leave. RunCommand gathers a run into this struct, and the file helpers prepare input
// and read results back in one scratch folder. What the listing and the export should hold comes
// from the tunes built into the test itself. Exit code 0 means success, 1 a tune with mistakes and
// 2 a wrong command line.
struct Outcome {
  int exit_code = -1;
  std::string output{};  // standard output and standard error
};

// Reads to the end of the output before pclose, so the program cannot stall on a full pipe. The
// exit code is -1 if the pipe fails to open or a signal ends the shell.
Outcome RunCommand(const std::string& command) {
  Outcome run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A file that cannot be opened reads as an empty string, so callers check the size or content.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool Exists(const std::string& path) { return static_cast<bool>(std::ifstream(path)); }

// A scratch folder of this process alone, removed when it ends.
std::string OwnTempDir() {
  // Static, so every call gives the same folder and the tests must use different file names in it.
  static const scratch::Folder folder("trimel-tools-test");
  return folder.path().string() + "/";
}

TEST(TuneCompilerProgram, ReportsMistakesAsFileLineAndWritesNothing) {
  const std::string dir = OwnTempDir();
  const std::string tune = dir + "bad-tune.txt";
  const std::string out = dir + "bad-tune.hsc";
  std::remove(out.c_str());
  WriteAll(tune, "title \"Bad\"\norder 0\npattern 0\n00 | C-9\n02 | C-4 42\n");
  const Outcome run = RunCommand(std::string(TRIMEL_TUNEC) + " " + tune + " " + out);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.output.find(tune + ":4: channel 0: 'C-9' is not a note"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(tune + ":5: channel 0: effect 42 does nothing"), std::string::npos) << run.output;
  EXPECT_FALSE(Exists(out));
}

TEST(TuneCompilerProgram, WritesAModuleAndTheProgramSource) {
  const std::string dir = OwnTempDir();
  const std::string tune = dir + "good-tune.txt";
  WriteAll(tune, "title \"Good\"\norder 0\npattern 0\n00 | C-4\n");
  ASSERT_EQ(RunCommand(std::string(TRIMEL_TUNEC) + " " + tune + " " + dir + "good.hsc").exit_code, 0);
  EXPECT_EQ(ReadAll(dir + "good.hsc").size(), 2739u);
  // With --source the output path comes before the tune; in the plain form above it comes last.
  ASSERT_EQ(RunCommand(std::string(TRIMEL_TUNEC) + " --source " + dir + "good.cpp " + tune).exit_code, 0);
  const std::string source = ReadAll(dir + "good.cpp");
  EXPECT_NE(source.find("std::array<CompiledTuneData, 1>"), std::string::npos) << "the table holds one tune";
  EXPECT_NE(source.find("{\"Good\", kTune0}"), std::string::npos);
  EXPECT_EQ(RunCommand(TRIMEL_TUNEC).exit_code, 2);
}

TEST(TunesTool, ListsEveryTuneWithItsFacts) {
  const Outcome run = RunCommand(std::string(TRIMEL_TUNES) + " list");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::istringstream lines(run.output);
  std::string line;
  std::getline(lines, line);  // the heading
  for (std::size_t i = 0; i < CompiledTunes().size(); ++i) {
    ASSERT_TRUE(std::getline(lines, line)) << "no line for tune " << i;
    const TuneFacts facts = ExamineTune(CompiledTunes()[i].bytes);
    char tempo[32];
    // Three significant digits, as the listing prints them: a mean of 5.987 would be looked for as
    // "5.99 ticks/row".
    std::snprintf(tempo, sizeof tempo, "%.3g ticks/row", facts.mean_ticks_per_row());
    // rfind from position 0 tests only the start of the line, and the space keeps tune 1 from
    // matching "10".
    EXPECT_EQ(line.rfind(std::to_string(i) + " ", 0), 0u) << line;
    for (const std::string& wanted :
         {std::string(CompiledTunes()[i].title), std::to_string(facts.patterns), std::to_string(facts.orders),
          std::to_string(CompiledTunes()[i].bytes.size()), std::string(tempo)}) {
      EXPECT_NE(line.find(wanted), std::string::npos) << "tune " << i << " lacks " << wanted << ": " << line;
    }
  }
  EXPECT_FALSE(std::getline(lines, line)) << "a line past the last tune: " << line;
}

TEST(TunesTool, ExportsTheModuleBytes) {
  const std::string path = OwnTempDir() + "tune3.hsc";
  ASSERT_EQ(RunCommand(std::string(TRIMEL_TUNES) + " export 3 " + path).exit_code, 0);
  const std::string bytes = ReadAll(path);
  // The tool's tune number is the index into this table, counted from 0.
  const Module module = MusicModules()[3];
  EXPECT_EQ(bytes, std::string(module.begin(), module.end()));
}

TEST(TunesTool, RendersAStereoWav) {
  const std::string path = OwnTempDir() + "tune1.wav";
  ASSERT_EQ(RunCommand(std::string(TRIMEL_TUNES) + " render 1 " + path + " 0.5").exit_code, 0);
  const std::string wav = ReadAll(path);
  // Half a second at 44100 Hz is 22050 frames of 4 bytes, two channels of 16 bits, after a 44-byte
  // header: 88244 bytes. It is an ASSERT because the offsets below need a file that long.
  ASSERT_EQ(wav.size(), 44u + 22050u * 4u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  // The low byte of a little-endian 16-bit field, enough for values this small.
  EXPECT_EQ(wav[22], 2) << "channels";
  EXPECT_EQ(wav[34], 16) << "bits per sample";
  EXPECT_NE(wav.find_first_not_of('\0', 44), std::string::npos) << "all silence";
}

TEST(TunesTool, GivesUsageOnBadArguments) {
  // Covers a missing or misspelled command, missing or surplus arguments, a tune number that is
  // out of range or no number, and a length that is negative or has trailing text.
  const char* const bad[] = {"",
                             "lsit",
                             "export",
                             "export 5 x.hsc",
                             "export x x.hsc",
                             "render 0",
                             "render 0 x.wav -1",
                             "render 0 x.wav 3s",
                             "list extra"};
  for (const char* args : bad) {
    const Outcome run = RunCommand(std::string(TRIMEL_TUNES) + " " + args);
    EXPECT_EQ(run.exit_code, 2) << args;
    EXPECT_NE(run.output.find("usage: trimel-tunes list"), std::string::npos) << args;
  }
}

}  // namespace
}  // namespace music
