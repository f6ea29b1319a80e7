// trimel-pack: section sources in UTF-8 -> the magazine file trimel.dat.
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "tools/common/file_bytes.h"
#include "tools/pack/magazine_pack.h"
#include "tools/pack/watch_sources.h"
#include "version/version_option.h"

namespace {

constexpr int kExitPacked = 0;
constexpr int kExitRefused = 1;
constexpr int kExitTrouble = 2;

constexpr std::string_view kHelp = R"(Usage: trimel-pack [--watch] -o OUTPUT SOURCE...
       trimel-pack --version

Packs the sections of a magazine issue, written in UTF-8, into the magazine
file that the reader shows (CP437 bytes, CR LF line ends).

Every SOURCE holds one section. Its key is the file's name without folder and
extension between equals signs: "sections/Crew-News.txt" becomes the section
"=Crew-News=". The sections are written in the order given, each as its
marker line, its lines and the end line "=End=". LF and CR LF line ends are
both read; a byte order mark at the start is dropped.

Every character must have a CP437 glyph that the reader can show: "@X" colour
codes stay as written, box and block characters become their CP437 bytes.
Lines of every section except "=Menu=" are padded with spaces to 79 visible
characters, so that scrolling in the pager leaves no tail of a longer line
standing; the menu screen is drawn on a cleared screen and stays as written.

A line @include "NAME" stands for the lines of the file NAME, found beside
the source: a picture or a passage kept apart. Included files do not include.

A SOURCE (or an included file) whose name ends in ".ans" is ANSI art as text-mode art editors save
it: CP437 with colour and cursor-move escape sequences and a SAUCE record. It
becomes coded lines: colours map to the eight backgrounds and sixteen
foregrounds, blanks at the end of a row are dropped, the SAUCE title, author
and comments go in front of the section, where the reader never looks. What
cannot be shown (column 80, bright "iCE" backgrounds) is reported as
FILE:LINE:COLUMN: REASON (warning) with the nearest choice, which is packed.

A refused source is reported as FILE:LINE:COLUMN: REASON, and nothing is
written. The output is replaced in one step (a temporary file renamed over it).

A SOURCE named Contents.txt is the menu: one entry a line, in order,
"Title | =Key=" for a section and "QUIT" (or "Title | QUIT") to leave; a
title is centred in the menu's 18 columns unless written in double quotes.

Options:
  -o OUTPUT   the magazine file to write (required)
  --watch     pack, then pack again at every save of a source or an included
              file, until interrupted (Ctrl-C); the reader shows the new text
              at the next section it opens
  --help      this text

Exit status: 0 packed, 1 a source was refused, 2 usage or file error.

Example:
  trimel-pack -o trimel.dat Cover.txt Menu.txt Gallery.txt Crew-News.txt
)";

// Packs the sources into output once; read, when given, collects every
// file read, included ones too.
int PackOnce(const std::string& output, const std::vector<std::string>& inputs,
             std::vector<std::string>* read_files) {
  std::vector<tools::SectionSource> sources;
  for (const std::string& path : inputs) {
    tools::SectionSource source{path, {}};
    int error_number = 0;
    if (!tools::ReadFileBytes(path, source.text, error_number)) {
      std::cerr << "trimel-pack: cannot read " << path << ": " << std::strerror(error_number) << "\n";
      return kExitTrouble;
    }
    sources.push_back(std::move(source));
  }

  const auto read = [read_files](const std::string& path, std::string& bytes, std::string& error) {
    if (read_files != nullptr) read_files->push_back(path);
    int error_number = 0;
    if (tools::ReadFileBytes(path, bytes, error_number)) return true;
    error = std::strerror(error_number);
    return false;
  };
  const tools::PackResult result = tools::PackMagazine(sources, read);
  for (const tools::PackProblem& warning : result.warnings)
    std::cerr << tools::FormatProblem(warning) << " (warning)\n";
  if (!result.problems.empty()) {
    for (const tools::PackProblem& problem : result.problems)
      std::cerr << tools::FormatProblem(problem) << "\n";
    std::cerr << "trimel-pack: " << output << " not written\n";
    return kExitRefused;
  }
  int error_number = 0;
  if (!tools::WriteFileAtomically(output, result.magazine, error_number)) {
    std::cerr << "trimel-pack: cannot write " << output << ": " << std::strerror(error_number) << "\n";
    return kExitTrouble;
  }
  return kExitPacked;
}

}  // namespace

int main(int argc, char** argv) {
  if (version::AnswerVersion(argc, argv, "trimel-pack")) return kExitPacked;
  std::string output;
  std::vector<std::string> inputs;
  bool watch = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kHelp;
      return kExitPacked;
    }
    if (arg == "--watch") {
      watch = true;
    } else if (arg == "-o") {
      if (i + 1 == argc) {
        std::cerr << "trimel-pack: -o needs a file name\n";
        return kExitTrouble;
      }
      output = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::cerr << "trimel-pack: unknown option " << arg << " (see --help)\n";
      return kExitTrouble;
    } else {
      inputs.push_back(arg);
    }
  }
  if (output.empty() || inputs.empty()) {
    std::cerr << "Usage: trimel-pack -o OUTPUT SOURCE... (see --help)\n";
    return kExitTrouble;
  }

  if (!watch) return PackOnce(output, inputs, nullptr);
  std::string error;
  tools::WatchSources(
      inputs,
      [&] {
        std::vector<std::string> read = inputs;
        const int status = PackOnce(output, inputs, &read);
        const std::time_t now = std::time(nullptr);
        char stamp[16];
        std::strftime(stamp, sizeof stamp, "%H:%M:%S", std::localtime(&now));
        std::cerr << "trimel-pack: " << stamp << (status == kExitPacked ? " packed " : " not packed ")
                  << output << "; watching " << read.size() << " files\n";
        return read;
      },
      error);
  std::cerr << "trimel-pack: cannot watch the sources: " << error << "\n";
  return kExitTrouble;
}
