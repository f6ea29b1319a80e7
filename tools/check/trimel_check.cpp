// trimel-check: reports what in a magazine file the reader would show
// otherwise than meant.
#include <cstring>
#include <iostream>
#include <string>

#include "tools/check/magazine_check.h"
#include "tools/common/file_bytes.h"
#include "version/version_option.h"

namespace {

constexpr int kExitClean = 0;
constexpr int kExitFindings = 1;
constexpr int kExitTrouble = 2;

constexpr std::string_view kHelp = R"(Usage: trimel-check [FILE]
       trimel-check --version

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
reader does: every CR ends one.

Exit status: 0 clean, 1 findings, 2 the file cannot be read.
)";

}  // namespace

int main(int argc, char** argv) {
  if (version::AnswerVersion(argc, argv, "trimel-check")) return kExitClean;
  std::string path = "trimel.dat";
  if (argc > 2) {
    std::cerr << "Usage: trimel-check [FILE] (see --help)\n";
    return kExitTrouble;
  }
  if (argc == 2) {
    const std::string arg = argv[1];
    if (arg == "--help" || arg == "-h") {
      std::cout << kHelp;
      return kExitClean;
    }
    path = arg;
  }
  std::string bytes;
  int error_number = 0;
  if (!tools::ReadFileBytes(path, bytes, error_number)) {
    std::cerr << "trimel-check: cannot read " << path << ": " << std::strerror(error_number) << "\n";
    return kExitTrouble;
  }
  const auto findings = tools::CheckMagazine(bytes);
  for (const tools::Finding& finding : findings) std::cout << tools::FormatFinding(path, finding) << "\n";
  return findings.empty() ? kExitClean : kExitFindings;
}
