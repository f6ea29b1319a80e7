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
#include "tests/support/scratch_folder.h"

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

  scratch::Folder scratch_{"trimel-tools"};
  const fs::path dir_ = scratch_.path();
};

const std::string kPack = TRIMEL_PACK_PROGRAM;
const std::string kCheck = TRIMEL_CHECK_PROGRAM;
const std::string kShot = TRIMEL_SHOT_PROGRAM;
const std::string kWeb = TRIMEL_WEB_PROGRAM;

// A reader's page for trimel-web to copy, as the web build makes one.
void WritePage(const fs::path& page) {
  fs::create_directories(page);
  Write(page / "trimel.wasm", "wasm");
  Write(page / "index.html.in", "<meta name=\"generator\" content=\"trimel-web\"><title>@TITLE@</title>");
}

// An issue the reader shows: a cover and a menu screen.
const std::string kShowableIssue = "=Cover=\r\n@X07c\r\n=End=\r\n=Menu=\r\n@X07m\r\n=End=\r\n";

// A sparse file of that many bytes: no disk taken.
void WriteSparse(const fs::path& path, off_t size) {
  std::ofstream(path, std::ios::binary).close();
  fs::resize_file(path, static_cast<std::uintmax_t>(size));
}

// A word for sh, in single quotes.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The columns a UTF-8 line takes: one a character.
std::size_t Columns(const std::string& line) {
  std::size_t columns = 0;
  for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return columns;
}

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

// The message shows the character as the locale can: the glyph where the
// terminal takes UTF-8, its escaped form where it does not.
TEST_F(ToolPrograms, ARefusedPackLeavesTheOldFileAndNoTemporaryFile) {
  Write(dir_ / "trimel.dat", "old issue");
  Write(dir_ / "Cover.txt", "fine\nstill fine\nbut \u20AC is not\n");
  const struct {
    const char* locale;
    const char* shown;
  } cases[] = {{"C.UTF-8", "'\u20AC'"}, {"C", "'\\u20AC'"}};
  for (const auto& c : cases) {
    const ProgramRun pack =
        RunIn(dir_, std::string("LC_ALL=") + c.locale + " " + kPack + " -o trimel.dat Cover.txt");
    EXPECT_EQ(pack.exit_code, 1) << c.locale;
    EXPECT_NE(
        pack.output.find(std::string("Cover.txt:3:5: character U+20AC ") + c.shown + " has no CP437 glyph"),
        std::string::npos)
        << c.locale << ": " << pack.output;
    EXPECT_EQ(Read(dir_ / "trimel.dat"), "old issue") << c.locale;
    EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"Cover.txt", "trimel.dat"})) << c.locale;
  }
}

// A folder named where its files belong, as a new author may: which files to name.
TEST_F(ToolPrograms, PackGivenAFolderSaysToNameItsFiles) {
  std::filesystem::create_directory(dir_ / "issue");
  const ProgramRun folder = RunIn(dir_, kPack + " -o trimel.dat issue");
  EXPECT_EQ(folder.exit_code, 2);
  EXPECT_NE(folder.output.find("name the section files in it, e.g. issue/Contents.txt"), std::string::npos)
      << folder.output;
}

TEST_F(ToolPrograms, PackFailsWithExitTwoOnFileTrouble) {
  Write(dir_ / "Cover.txt", "x\n");
  const ProgramRun missing = RunIn(dir_, kPack + " -o trimel.dat Cover.txt Nowhere.txt");
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_NE(missing.output.find("cannot read Nowhere.txt"), std::string::npos) << missing.output;
  const ProgramRun unwritable = RunIn(dir_, kPack + " --incomplete -o no/such/folder/trimel.dat Cover.txt");
  EXPECT_EQ(unwritable.exit_code, 2);
  EXPECT_NE(unwritable.output.find("cannot write no/such/folder/trimel.dat"), std::string::npos)
      << unwritable.output;
  EXPECT_EQ(RunIn(dir_, kPack + " Cover.txt").exit_code, 2) << "no -o";
  EXPECT_EQ(RunIn(dir_, kPack + " -o trimel.dat").exit_code, 2) << "no sources";
  EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"Cover.txt"}));
  const ProgramRun help = RunIn(dir_, kPack + " --help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.output.find("Usage: trimel-pack [--watch] [--incomplete] -o OUTPUT [--] SOURCE..."),
            std::string::npos);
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

// What an include may name on the file system: a file beside the source, a
// link that stays in the folder. Nothing else, and nothing that never ends:
// each run is cut off after a while, so that a pipe that blocks fails here.
TEST_F(ToolPrograms, AnIncludeReadsOnlyARegularFileBesideItsSource) {
  fs::create_directory(dir_ / "issue");
  fs::create_directory(dir_ / "issue" / "art");
  Write(dir_ / "issue" / "art" / "boat.txt", "@X07a boat\n");
  Write(dir_ / "outside.txt", "@X07a secret\n");
  fs::create_symlink("art/boat.txt", dir_ / "issue" / "inside-link.txt");
  fs::create_symlink("../outside.txt", dir_ / "issue" / "outside-link.txt");
  fs::create_symlink("/etc/passwd", dir_ / "issue" / "passwd-link.txt");
  fs::create_symlink("/dev/zero", dir_ / "issue" / "zero-link.txt");
  ASSERT_EQ(mkfifo((dir_ / "issue" / "pipe.txt").c_str(), 0600), 0);
  {
    // A sparse file past the limit: no disk taken.
    std::ofstream big(dir_ / "issue" / "big.txt", std::ios::binary);
    big.seekp((std::streamoff{17} << 20) - 1);
    big.put('x');
  }
  struct IncludeCase {
    const char* name;
    int exit_code;
    std::string told;  // a part of what the packer says
  };
  const IncludeCase cases[] = {
      {"inside-link.txt", 0, ""},
      {"outside-link.txt", 1,
       "a link that leads out of its folder, to " + fs::canonical(dir_).string() + "/outside.txt"},
      {"passwd-link.txt", 1, "a link that leads out of its folder, to /etc/passwd"},
      {"zero-link.txt", 1, "not a regular file (a device, a pipe or a socket)"},
      {"pipe.txt", 1, "not a regular file (a device, a pipe or a socket)"},
      {"big.txt", 1, "17825792 bytes; a source holds at most 16 MiB"},
      {"art", 1, "Is a directory"},
      {"../outside.txt", 1, "an included file is named without a folder"},
      {"/etc/passwd", 1, "an included file is named without a folder"},
  };
  for (const IncludeCase& c : cases) {
    Write(dir_ / "issue" / "Opener.txt", std::string("@X07opener\n@include \"") + c.name + "\"\n");
    const ProgramRun pack =
        RunIn(dir_ / "issue", "timeout 20 " + kPack + " --incomplete -o trimel.dat Opener.txt");
    EXPECT_EQ(pack.exit_code, c.exit_code) << c.name << ": " << pack.output;
    EXPECT_NE(pack.output.find(c.told), std::string::npos) << c.name << ": " << pack.output;
    if (c.exit_code != 0) {
      EXPECT_FALSE(fs::exists(dir_ / "issue" / "trimel.dat")) << c.name;
    }
    EXPECT_EQ(Read(dir_ / "issue" / "trimel.dat").find("secret"), std::string::npos) << c.name;
    EXPECT_EQ(Read(dir_ / "issue" / "trimel.dat").find("root:"), std::string::npos) << c.name;
    fs::remove(dir_ / "issue" / "trimel.dat");
  }
  // A source named on the command line is the author's own choice, but a device or a pipe is none.
  for (const char* source : {"/dev/zero", "issue/pipe.txt"}) {
    const ProgramRun pack = RunIn(dir_, "timeout 20 " + kPack + " -o trimel.dat " + source);
    EXPECT_EQ(pack.exit_code, 2) << source << ": " << pack.output;
    EXPECT_NE(pack.output.find("not a regular file"), std::string::npos) << source << ": " << pack.output;
  }
}

// Bytes from a file's name, an option or the magazine file reach the
// terminal only spelled out, in every tool's messages.
TEST_F(ToolPrograms, EveryMessageShowsTheBytesItQuotes) {
  Write(dir_ / "trimel.dat",
        "=Contents=\r\n\x1b]2;INJECTED\x07\x1b[?1049h\r\nQUIT|\r\n=End=\r\n=Cover=\r\n@X07c\r\n=End=\r\n"
        "=\x1b[2J\x1b[H=\r\n=End=\r\n");
  Write(dir_ / "\x1b[2J.txt", "@X07x\n");
  struct Told {
    std::string command;
    int exit_code;
    std::string shown;  // a part of the output
  };
  const Told cases[] = {
      {kCheck, 1, "trimel.dat:2: the menu's contents: \"\\e]2;INJECTED\\a\\e[?1049h\" is no entry"},
      {kCheck, 1, "trimel.dat:8: section \"=\\e[2J\\e[H=\" is never shown"},
      {kCheck + " $'\\e]0;PWNED\\a'", 2,
       "trimel-check: cannot read \\e]0;PWNED\\a: No such file or directory"},
      {kCheck + " $'--\\e[31m'", 2, "trimel-check: unknown option '--\\e[31m'"},
      {kPack + " -o out.dat $'\\e[2J.txt'", 1, "\\e[2J.txt: \"=\\e[2J=\" cannot be a section key"},
      {kPack + " $'-\\e]0;x\\a'", 2, "trimel-pack: unknown option '-\\e]0;x\\a'"},
      {kPack + " -o out.dat $'\\e]0;x\\a.txt'", 2, "trimel-pack: cannot read \\e]0;x\\a.txt: No such file"},
      {kShot + " -o x.png article $'\\e]0;x\\a'", 1, "finding =\\e]0;x\\a= in trimel.dat"},
      {kShot + " $'--\\e]0;x\\a' cover", 2, "trimel-shot: unknown option '--\\e]0;x\\a'"},
      {kShot + " -f $'\\e]0;x\\a' -o x.png cover", 1, "trimel-shot: \\e]0;x\\a: Runtime error 002"},
      {kWeb + " -p $'\\e]0;x\\a' good.dat out1", 1, "trimel-web: no reader's page in \\e]0;x\\a"},
      {kWeb + " $'--\\e]0;x\\a' good.dat out1", 2, "trimel-web: unknown option '--\\e]0;x\\a'"},
      {kWeb + " -p page good.dat $'w2\\e]2;PWNED\\a'", 0, "trimel-web: wrote w2\\e]2;PWNED\\a ("},
      {kWeb + " -p page -t $'\\e]2;T\\a' good.dat out2", 0, ": \"\\e]2;T\\a\""},
      {kWeb + " -p page $'\\e]2;N\\a.dat' out3", 0, ": \"\\e]2;N\\a\""},
      {kWeb + " -p page trimel.dat out4", 1, "trimel-web: trimel.dat:"},
  };
  WritePage(dir_ / "page");
  Write(dir_ / "good.dat", kShowableIssue);
  Write(dir_ / "\x1b]2;N\x07.dat", kShowableIssue);
  for (const Told& c : cases) {
    const ProgramRun run = RunIn(dir_, "bash -c " + Quoted(c.command));
    EXPECT_EQ(run.exit_code, c.exit_code) << c.command << ": " << run.output;
    EXPECT_NE(run.output.find(c.shown), std::string::npos) << c.command << ": " << run.output;
    EXPECT_EQ(run.output.find_first_of("\x1b\x07"), std::string::npos) << c.command << ": " << run.output;
  }
}

// Not a magazine file, or beyond the limit, as an issue to check or to
// publish or as the packer's output: refused at once with the reason (a
// read of /dev/zero or of a terabyte never ended, a pipe held the checker
// for ever, and -o onto a pipe or a device replaced it with a file).
TEST_F(ToolPrograms, WhatIsNoMagazineFileIsRefusedAtOnce) {
  const std::vector<std::string> sources = WriteIssueSources();
  std::string packed;
  for (const std::string& name : sources) packed += " " + name;
  ASSERT_EQ(mkfifo((dir_ / "fifo.dat").c_str(), 0600), 0);
  fs::create_symlink("fifo.dat", dir_ / "fifo-link.dat");
  WriteSparse(dir_ / "huge.dat", off_t{1} << 40);
  WriteSparse(dir_ / "big.dat", off_t{2} << 30);
  Write(dir_ / "nothing.dat", "text without a single section\r\n");
  WritePage(dir_ / "page");
  struct Refused {
    std::string command;
    int exit_code;
    std::string told;
  };
  const std::string kNoFile = "not a regular file (a device, a pipe or a socket)";
  const Refused cases[] = {
      {kCheck + " /dev/zero", 2, "trimel-check: cannot read /dev/zero: " + kNoFile},
      {kCheck + " /dev/urandom", 2, "trimel-check: cannot read /dev/urandom: " + kNoFile},
      {kCheck + " fifo.dat", 2, "trimel-check: cannot read fifo.dat: " + kNoFile},
      {kCheck + " huge.dat", 2, "huge.dat: 1099511627776 bytes; a magazine file holds at most 16 MiB"},
      {kPack + " -o fifo.dat" + packed, 2, "trimel-pack: cannot write fifo.dat: " + kNoFile},
      {kPack + " -o fifo-link.dat" + packed, 2, "trimel-pack: cannot write fifo-link.dat: " + kNoFile},
      {kWeb + " -p page fifo.dat out", 1, "fifo.dat: " + kNoFile},
      {kWeb + " -p page big.dat out", 1, "big.dat: 2147483648 bytes; a magazine file holds at most 16 MiB"},
      {kWeb + " -p page nothing.dat out", 1,
       "no section \"=Cover=\" for the cover; the reader cannot show this issue"},
  };
  for (const Refused& c : cases) {
    const ProgramRun run = RunIn(dir_, "timeout 20 " + c.command);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.command << ": " << run.output;
    EXPECT_NE(run.output.find(c.told), std::string::npos) << c.command << ": " << run.output;
  }
  EXPECT_EQ(fs::status(dir_ / "fifo.dat").type(), fs::file_type::fifo) << "still the pipe";
  EXPECT_TRUE(fs::is_symlink(dir_ / "fifo-link.dat"));
  EXPECT_FALSE(fs::exists(dir_ / "out")) << "nothing published";
}

// --unpack's keys as file names and its command lines, pasted into a shell:
// a key that could act there is left out and said so, and every printed
// line runs exactly its one command.
TEST_F(ToolPrograms, UnpackWritesSafeNamesAndCommandsThatRunOnlyThemselves) {
  std::string magazine = kShowableIssue;
  for (const char* key : {"=x;touch${IFS}PWNED;=", "=$(touch${IFS}PWNED2)=", "=`touch${IFS}PWNED3`=", "=*=",
                          "=~root=", "=.hidden=", "=-rf=", "=Crew-News=", "=v1.2_final="})
    magazine += std::string(key) + "\r\n@X07words\r\n=End=\r\n";
  Write(dir_ / "hostile.dat", magazine);
  const std::string folder = "out $(touch PWNED4) `touch PWNED5`";
  const ProgramRun unpack = RunIn(dir_, kPack + " --unpack hostile.dat " + Quoted(folder));
  ASSERT_EQ(unpack.exit_code, 0) << unpack.output;
  for (const char* key :
       {"x;touch${IFS}PWNED;", "$(touch${IFS}PWNED2)", "`touch${IFS}PWNED3`", "*", "~root", ".hidden"})
    EXPECT_NE(unpack.output.find("=" + std::string(key) + "=: the key is no safe file name"),
              std::string::npos)
        << key << ": " << unpack.output;
  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(dir_ / folder)) written.push_back(entry.path().filename());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"-rf.txt", "Cover.txt", "Crew-News.txt", "Menu.txt",
                                               "v1.2_final.txt"}));
  // The lines to paste, as printed, with the programs found on the PATH.
  std::string commands;
  std::istringstream lines(unpack.output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("  ", 0) == 0) commands += line.substr(2) + "\n";
  ASSERT_NE(commands.find("trimel-pack -o trimel.dat -- "), std::string::npos) << commands;
  const std::string path = "PATH=" + fs::path(kPack).parent_path().string() + ":$PATH ";
  const ProgramRun pasted = RunIn(dir_, path + "bash -c " + Quoted(commands));
  EXPECT_NE(pasted.output.find("trimel.dat:7: section \"=-rf=\" is never shown"), std::string::npos)
      << "the checker ran: " << pasted.output;
  EXPECT_NE(Read(dir_ / folder / "trimel.dat").find("=-rf=\r\n"), std::string::npos) << pasted.output;
  for (const fs::path& at : {dir_, dir_ / folder})
    for (const char* made : {"PWNED", "PWNED2", "PWNED3", "PWNED4", "PWNED5"})
      EXPECT_FALSE(fs::exists(at / made)) << at / made;
}

// --new and --unpack write only a new or an empty folder, never through a
// link: /etc through a link once got the template.
TEST_F(ToolPrograms, NewAndUnpackWriteOnlyANewOrEmptyFolder) {
  Write(dir_ / "issue.dat", kShowableIssue);
  fs::create_directory(dir_ / "full");
  Write(dir_ / "full" / "notes.txt", "mine");
  fs::create_directory(dir_ / "empty");
  fs::create_directory(dir_ / "empty-too");
  fs::create_directory_symlink("full", dir_ / "to-full");
  fs::create_directory(dir_ / "empty-linked");
  fs::create_directory_symlink("empty-linked", dir_ / "to-empty");
  const struct {
    std::string command;
    int exit_code;
    std::string told;
  } cases[] = {
      {kPack + " --new full", 2, "trimel-pack: full holds files already; name a new or empty folder"},
      {kPack + " --new to-full", 2, "trimel-pack: to-full is a link; name a new or empty folder"},
      {kPack + " --new to-empty", 2, "trimel-pack: to-empty is a link"},
      {kPack + " --unpack issue.dat full", 2, "full holds files already"},
      {kPack + " --unpack issue.dat to-empty", 2, "to-empty is a link"},
      {kPack + " --new empty", 0, "trimel-pack: the sources of a new issue are in empty."},
      {kPack + " --unpack issue.dat empty-too", 0, "are in empty-too. Pack them again"},
      {kPack + " --new fresh", 0, "are in fresh."},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunIn(dir_, c.command);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.command << ": " << run.output;
    EXPECT_NE(run.output.find(c.told), std::string::npos) << c.command << ": " << run.output;
  }
  std::vector<std::string> in_full;
  for (const auto& entry : fs::directory_iterator(dir_ / "full")) in_full.push_back(entry.path().filename());
  EXPECT_EQ(in_full, std::vector<std::string>{"notes.txt"});
  EXPECT_TRUE(fs::is_empty(dir_ / "empty-linked"));
}

TEST_F(ToolPrograms, TheToolsTakeTheReadersVersionOptionAndCheckTakesNoOptionForAFile) {
  for (const std::string& tool : {kPack, kCheck, kShot}) {
    const ProgramRun version = RunIn(dir_, tool + " -V");
    EXPECT_EQ(version.exit_code, 0) << tool << ": " << version.output;
    EXPECT_NE(version.output.find(" 1."), std::string::npos) << tool << ": " << version.output;
  }
  EXPECT_EQ(RunIn(dir_, kCheck + " --bogus").exit_code, 2);
  Write(dir_ / "-V", "=Cover=\r\n@X07c\r\n=End=\r\n");
  const ProgramRun dashed = RunIn(dir_, kCheck + " -- -V");
  EXPECT_EQ(dashed.exit_code, 1) << dashed.output;
  EXPECT_NE(dashed.output.find("-V:"), std::string::npos) << "a file named -V is read after --";
}

// Every line of every --help fits an 80-column terminal.
TEST_F(ToolPrograms, EveryHelpFitsEightyColumns) {
  for (const std::string& tool : {kPack, kCheck, kShot, std::string(TRIMEL_TUNES_PROGRAM)}) {
    const ProgramRun help = RunIn(dir_, tool + " --help");
    EXPECT_EQ(help.exit_code, 0) << tool;
    std::istringstream lines(help.output);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count)
      EXPECT_LE(Columns(line), 79u) << tool << ": " << line;
    EXPECT_GT(count, 3u) << tool;
  }
}

// What the program itself catches, each in one line: the output among the
// sources, an issue without its screens unless asked for, and what --new
// says when it writes into the folder it stands in.
TEST_F(ToolPrograms, PackTellsAnAuthorsCommandLineMistakesInOneLine) {
  Write(dir_ / "Cover.txt", "@X07cover\n");
  Write(dir_ / "Menu.txt", " @X07menu\n" + std::string(23, '\n'));
  Write(dir_ / "trimel.dat", "=Cover=\r\nold bytes \x01\x02\x03\r\n=End=\r\n" + std::string(500, '\x01'));
  for (const std::string output : {"trimel.dat", "./trimel.dat"}) {
    const ProgramRun star = RunIn(dir_, kPack + " -o " + output + " *");
    EXPECT_EQ(star.exit_code, 2) << star.output;
    EXPECT_EQ(star.output, "trimel-pack: the output " + output +
                               " is among the sources (as trimel.dat): name the sources without it (a * in a "
                               "folder packed before takes it in)\n");
  }
  const ProgramRun bare = RunIn(dir_, kPack + " -o out.dat Cover.txt");
  EXPECT_EQ(bare.exit_code, 1) << bare.output;
  EXPECT_NE(bare.output.find("no section \"=Menu=\" for the menu screen"), std::string::npos) << bare.output;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.dat"));
  const ProgramRun part = RunIn(dir_, kPack + " --incomplete -o out.dat Cover.txt");
  EXPECT_EQ(part.exit_code, 0) << part.output;
  EXPECT_NE(part.output.find("such as Menu.txt, makes it (warning)"), std::string::npos) << part.output;

  std::filesystem::create_directory(dir_ / "here");
  const ProgramRun here = RunIn(dir_ / "here", kPack + " --new .");
  ASSERT_EQ(here.exit_code, 0) << here.output;
  EXPECT_EQ(here.output.rfind("trimel-pack: the sources of a new issue are in this folder. Pack it,", 0), 0u)
      << here.output;
  EXPECT_EQ(here.output.find("cd "), std::string::npos) << here.output;
}

TEST_F(ToolPrograms, NewWritesAnIssueThatPacksAndChecksCleanAndUnpackGivesItBack) {
  const ProgramRun made = RunIn(dir_, kPack + " --new issue");
  ASSERT_EQ(made.exit_code, 0) << made.output;
  EXPECT_NE(
      made.output.find(
          "trimel-pack -o trimel.dat Contents.txt About.txt Cover.txt Menu.txt Welcome.txt Harbour.txt"),
      std::string::npos)
      << made.output;
  const std::string sources = " Contents.txt About.txt Cover.txt Menu.txt Welcome.txt Harbour.txt";
  const ProgramRun pack = RunIn(dir_ / "issue", kPack + " -o trimel.dat" + sources);
  ASSERT_EQ(pack.exit_code, 0) << pack.output;
  EXPECT_EQ(pack.output, "") << "the new issue packs without a word";
  EXPECT_EQ(RunIn(dir_ / "issue", kCheck + " trimel.dat").output, "");
  // Nothing is written over what is there.
  Write(dir_ / "issue" / "Cover.txt", "@X07mine\n");
  EXPECT_EQ(RunIn(dir_, kPack + " --new issue").exit_code, 2);
  EXPECT_EQ(Read(dir_ / "issue" / "Cover.txt"), "@X07mine\n");

  // And back: the packed file unpacked packs to the same file.
  const ProgramRun unpacked = RunIn(dir_, kPack + " --unpack issue/trimel.dat again");
  ASSERT_EQ(unpacked.exit_code, 0) << unpacked.output;
  EXPECT_NE(unpacked.output.find("lines outside the sections"), std::string::npos) << "the picture's credits";
  const ProgramRun repack = RunIn(dir_ / "again", kPack +
                                                      " -o trimel.dat Contents.txt About.txt Cover.txt "
                                                      "Menu.txt Welcome.txt Harbour.txt");
  ASSERT_EQ(repack.exit_code, 0) << repack.output;
  const std::string before = Read(dir_ / "issue" / "trimel.dat");
  const std::string after = Read(dir_ / "again" / "trimel.dat");
  std::string without_credits;  // the picture's credits stand outside the sections, in front of its own
  std::istringstream lines(before);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("; ", 0) != 0) without_credits += line + "\n";
  EXPECT_EQ(after, without_credits) << "the same sections";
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
  const scratch::Folder scratch("trimel-watch");
  const fs::path& dir = scratch.path();
  Write(dir / "Cover.txt", "@X07first cover\n");
  Write(dir / "Opener.txt", "@X07opener\n@include \"box.txt\"\n");
  Write(dir / "box.txt", "@X07first box\n");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // What it says goes to a log beside the sources, a file it does not watch.
    if (chdir(dir.c_str()) != 0 || freopen("watch.log", "w", stderr) == nullptr) _exit(127);
    execl(kPack.c_str(), kPack.c_str(), "--watch", "--incomplete", "-o", "trimel.dat", "Cover.txt",
          "Opener.txt", static_cast<char*>(nullptr));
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
  // A refused save leaves the last good file: once the watcher has said it
  // did not pack, the file is the one before.
  Write(dir / "box.txt", "@X07bad \u0142\n");
  Write(dir / "Cover.txt", "@X07third cover\n");
  EXPECT_TRUE(Eventually([&] {
    return Read(dir / "watch.log").find(" not packed trimel.dat") != std::string::npos;
  })) << Read(dir / "watch.log");
  EXPECT_NE(Read(dir / "watch.log").find("box.txt:1:9: character U+0142"), std::string::npos);
  EXPECT_TRUE(holds("second box")());
  EXPECT_FALSE(holds("third cover")());
  // And the next good save packs again.
  Write(dir / "box.txt", "@X07third box\n");
  EXPECT_TRUE(Eventually(holds("third box")));
  EXPECT_TRUE(holds("third cover")());
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
}

}  // namespace
