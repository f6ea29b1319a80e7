// trimel-check: reports what in a magazine file the reader would show
// otherwise than meant.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/pc/visible_text.h"
#include "tools/check/magazine_check.h"
#include "tools/common/file_bytes.h"
#include "version/version_option.h"

namespace {

constexpr int kExitClean = 0;
constexpr int kExitFindings = 1;
constexpr int kExitTrouble = 2;

constexpr std::string_view kHelp = R"(Usage: trimel-check [--] [FILE]
       trimel-check --version | -V

Reads a magazine file (./trimel.dat when no FILE is given) the way the reader
reads it and reports, one a line as FILE:LINE: FINDING, what it would show
otherwise than meant: a missing section (the cover, the menu screen or a menu
entry's), a section without "=End=", a key used twice, lines cut at 255
characters, lone LF or CR line ends, text behind a Ctrl-Z, lines that wrap
past column 80, colour codes that select nothing or are cut off, a menu screen
that is not 24 lines or writes under the rolling menu (columns 54 to 71 of
rows 13 to 19). With a contents section (=Contents=, the file's first) the
menu's entries are those it lists: each is checked (title, key, a section to
open, one entry a section, a QUIT entry). A section never shown that is near
one looked for is named a probable misspelling. LINE counts lines as the
reader does: every CR ends one. The file is read as a stream, so that it
takes little memory; it must be a regular file (never a device or a pipe)
of at most 16 MiB, as the packer holds a magazine file to.

Options:
  --          the end of the options: a FILE whose name starts with a dash
              follows
  -h, --help  this text
  -V, --version
              the version

Exit status: 0 clean, 1 findings, 2 the file cannot be read or a wrong
command line.
)";

// One line on standard error, every byte of what it quotes shown.
void Say(const std::string& text) {
  std::cerr << platform::pc::TerminalText("trimel-check: " + text) << "\n";
}

// Feeds the file to the checker as it is read; false with the reason in
// error when it cannot be read. Only a regular file of a magazine's size is
// read (a device or a pipe would never end), and one that grows past it
// while it is read is given up.
bool CheckFile(const std::string& path, tools::check::MagazineChecker& checker, std::string& error) {
  const int fd = tools::common::OpenMagazineFile(path, error);
  if (fd < 0) return false;
  static char buffer[1 << 16];
  std::size_t total = 0;
  for (;;) {
    // What is found so far goes out before the wait for more of the file.
    std::cout.flush();
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
    if (total > tools::common::kMostMagazineBytes) {
      error = "more than " + std::to_string(tools::common::kMostMagazineBytes >> 20) +
              " MiB; a magazine file holds at most that";
      close(fd);
      return false;
    }
    checker.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  close(fd);
  checker.Finish();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (version::AnswerVersion(argc, argv, "trimel-check")) return kExitClean;
  std::string path = "trimel.dat";
  bool named = false;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!options_done && (arg == "--help" || arg == "-h")) {
      std::cout << kHelp;
      return kExitClean;
    }
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      Say("unknown option '" + arg + "' (see --help; a file named so goes after --)");
      return kExitTrouble;
    } else if (named) {
      Say("one file at a time: '" + arg + "' is one too many (see --help)");
      return kExitTrouble;
    } else {
      path = arg;
      named = true;
    }
  }
  // Findings go out as they are found, so that memory stays flat whatever the file holds.
  bool found = false;
  tools::check::MagazineChecker checker([&](const tools::check::Finding& finding) {
    found = true;
    std::cout << platform::pc::TerminalText(tools::check::FormatFinding(path, finding)) << "\n";
  });
  std::string error;
  if (!CheckFile(path, checker, error)) {
    std::cout.flush();
    Say("cannot read " + path + ": " + error);
    return kExitTrouble;
  }
  return found ? kExitFindings : kExitClean;
}
