// trimel-pack: section sources in UTF-8 -> the magazine file trimel.dat.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/pc/visible_text.h"
#include "tools/common/file_bytes.h"
#include "tools/pack/magazine_pack.h"
#include "tools/pack/magazine_unpack.h"
#include "tools/pack/new_issue.h"
#include "tools/pack/watch_sources.h"
#include "version/version_option.h"

namespace {

constexpr int kExitPacked = 0;
constexpr int kExitRefused = 1;
constexpr int kExitTrouble = 2;

constexpr std::string_view kHelp = R"(Usage: trimel-pack [--watch] -o OUTPUT SOURCE...
       trimel-pack --new FOLDER
       trimel-pack --unpack MAGAZINE FOLDER
       trimel-pack --version | -V

Packs the sections of a magazine issue, written in UTF-8, into the magazine
file that the reader shows (CP437 bytes, CR LF line ends).

Every SOURCE holds one section. Its key is the file's name without folder and
extension between equals signs: "sections/Crew-News.txt" becomes the section
"=Crew-News=". The sections are written in the order given, each as its
marker line, its lines and the end line "=End=". LF and CR LF line ends are
both read; a byte order mark at the start is dropped. A source is a regular
file of at most 16 MiB.

Every character must have a CP437 glyph that the reader can show: "@X" colour
codes stay as written, box and block characters become their CP437 bytes.
Lines of every section except "=Menu=" are padded with spaces to 79 visible
characters, so that scrolling in the pager leaves no tail of a longer line
standing; the menu screen is drawn on a cleared screen and stays as written.

A line @include "NAME" (exactly so, in double quotes) stands for the lines of
the file NAME beside the source, named without a folder: a picture or a
passage kept apart. Included files do not include.

A SOURCE or an included file whose name ends in ".ans" is ANSI art as
text-mode art editors save it: CP437 with colour and cursor-move escape
sequences and a SAUCE record; one ending in ".utf8.ans" is read as UTF-8. It
becomes coded lines: colours map to the eight backgrounds and sixteen
foregrounds, blanks at the end of a row are dropped, the SAUCE title, author
and comments go in front of the section, where the reader never looks. What
cannot be shown (column 80, bright "iCE" backgrounds, sequences a picture
does not draw) is reported as FILE:LINE:COLUMN: REASON (warning) with the
nearest choice, which is packed.

A SOURCE named Contents.txt is the menu: one entry a line, in order,
"Title | =Key=" for a section and "QUIT" (or "Title | QUIT") to leave; a
title is centred in the menu's 18 columns unless written in double quotes.
The bar starts on the first entry, or on one written "Title | =Key= | start".

A SOURCE named About.txt is what the issue says of itself, for a shelf of
issues; the reader never shows it. One field a line: "Title: ...", "Number: 9",
"Date: 2026-11-03" (or 2026-11), "Summary: ..." (on as many lines as it takes).

A refused source is reported as FILE:LINE:COLUMN: REASON, and nothing is
written. The output is replaced in one step (a temporary file renamed over
it). The packed file is then read as trimel-check reads it, and what it
finds is told at the sources' lines as warnings.

Options:
  -o OUTPUT   the magazine file to write (required)
  --watch     pack, then pack again at every save of a source or an included
              file, until interrupted (Ctrl-C); the reader shows the new text
              at the next section it opens
  --new FOLDER
              write the sources of a small issue to begin from into FOLDER
              (made if it is not there; no file is overwritten)
  --unpack MAGAZINE FOLDER
              write the sections of a magazine file into FOLDER as sources
              that pack again
  -h, --help  this text
  -V, --version
              the version

Exit status: 0 packed, 1 a source was refused, 2 usage or file error.

Example:
  trimel-pack -o trimel.dat Contents.txt Cover.txt Menu.txt Welcome.txt
)";

// One line on standard error, every byte of what it quotes shown.
void Say(const std::string& text) { std::cerr << platform::TerminalText("trimel-pack: " + text) << "\n"; }

// Packs the sources into output once; read, when given, collects every
// file read, included ones too.
int PackOnce(const std::string& output, const std::vector<std::string>& inputs,
             std::vector<std::string>* read_files) {
  std::vector<tools::SectionSource> sources;
  for (const std::string& path : inputs) {
    tools::SectionSource source{path, {}};
    std::string error;
    if (!tools::ReadSourceFile(path, tools::SourcePlace::kAnywhere, source.text, error)) {
      std::error_code ignored;
      const bool folder = std::filesystem::is_directory(path, ignored);
      Say("cannot read " + path + ": " + error +
          (folder
               ? "; name the section files in it, e.g. " + path + "/Contents.txt " + path + "/Cover.txt ..."
               : ""));
      return kExitTrouble;
    }
    sources.push_back(std::move(source));
  }

  const auto read = [read_files](const std::string& path, std::string& bytes, std::string& error) {
    if (read_files != nullptr) read_files->push_back(path);
    return tools::ReadSourceFile(path, tools::SourcePlace::kInItsFolder, bytes, error);
  };
  const tools::PackResult result = tools::PackMagazine(sources, read);
  for (const tools::PackProblem& warning : result.warnings)
    std::cerr << platform::TerminalText(tools::FormatProblem(warning)) << " (warning)\n";
  if (!result.problems.empty()) {
    for (const tools::PackProblem& problem : result.problems)
      std::cerr << platform::TerminalText(tools::FormatProblem(problem)) << "\n";
    Say(output + " not written");
    return kExitRefused;
  }
  int error_number = 0;
  if (!tools::WriteFileAtomically(output, result.magazine, error_number)) {
    Say("cannot write " + output + ": " + std::strerror(error_number));
    return kExitTrouble;
  }
  return kExitPacked;
}

// What was written, and the commands that pack the sources in folder, on
// standard output.
void TellPackCommand(const std::string& what, const std::string& folder,
                     const std::vector<std::string>& sources) {
  std::string pack = "  trimel-pack -o trimel.dat";
  for (const std::string& source : sources) pack += " " + source;
  for (const std::string& line : {"trimel-pack: " + what, "  cd " + folder, pack,
                                  std::string("  trimel-check trimel.dat && trimel trimel.dat")})
    std::cout << platform::TerminalText(line) << "\n";
}

struct FolderFile {
  std::string name;
  std::string_view bytes;
};

// Writes the files into folder, made if it is not there; nothing when one
// of them is there already.
bool WriteIntoFolder(const std::string& folder, const std::vector<FolderFile>& files) {
  if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
    Say("cannot make " + folder + ": " + std::strerror(errno));
    return false;
  }
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    Say(folder + " is no folder");
    return false;
  }
  for (const FolderFile& file : files) {
    const std::string path = folder + "/" + file.name;
    if (lstat(path.c_str(), &info) == 0) {
      Say(path + " is there already; nothing is written, nothing overwritten");
      return false;
    }
  }
  for (const FolderFile& file : files) {
    const std::string path = folder + "/" + file.name;
    int error_number = 0;
    if (!tools::WriteNewFile(path, std::string(file.bytes), error_number)) {
      Say("cannot write " + path + ": " + std::strerror(error_number));
      return false;
    }
  }
  return true;
}

int NewIssue(const std::string& folder) {
  std::vector<FolderFile> files;
  std::vector<std::string> sources;
  for (const tools::NewIssueFile& file : tools::NewIssueFiles()) {
    files.push_back({std::string(file.name), file.bytes});
    if (file.source) sources.emplace_back(file.name);
  }
  if (!WriteIntoFolder(folder, files)) return kExitTrouble;
  TellPackCommand("the sources of a new issue are in " + folder + ". Pack it, check it and read it:", folder,
                  sources);
  return kExitPacked;
}

int Unpack(const std::string& magazine, const std::string& folder) {
  std::string bytes;
  std::string error;
  if (!tools::ReadSourceFile(magazine, tools::SourcePlace::kAnywhere, bytes, error)) {
    Say("cannot read " + magazine + ": " + error);
    return kExitTrouble;
  }
  const tools::UnpackResult result = tools::UnpackMagazine(bytes);
  for (const std::string& note : result.notes) Say(magazine + ": " + note);
  if (result.files.empty()) {
    Say(magazine + " holds no sections; nothing is written");
    return kExitRefused;
  }
  std::vector<FolderFile> files;
  std::vector<std::string> sources;
  for (const tools::UnpackedFile& file : result.files) {
    files.push_back({file.name, file.text});
    sources.push_back(file.name);
  }
  if (!WriteIntoFolder(folder, files)) return kExitTrouble;
  TellPackCommand("the sections of " + magazine + " are in " + folder + ". Pack them again:", folder,
                  sources);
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
    if (arg == "--new" || arg == "--unpack") {
      const int wanted = arg == "--new" ? 1 : 2;
      if (argc - i - 1 != wanted) {
        Say(arg + (wanted == 1 ? " takes one FOLDER" : " takes a MAGAZINE and a FOLDER") +
            ", and nothing else (see --help)");
        return kExitTrouble;
      }
      return wanted == 1 ? NewIssue(argv[i + 1]) : Unpack(argv[i + 1], argv[i + 2]);
    }
    if (arg == "--watch") {
      watch = true;
    } else if (arg == "-o") {
      if (i + 1 == argc) {
        Say("-o needs a file name");
        return kExitTrouble;
      }
      output = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      Say("unknown option '" + arg + "' (see --help)");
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
        Say(std::string(stamp) + (status == kExitPacked ? " packed " : " not packed ") + output +
            "; watching " + std::to_string(read.size()) + " files");
        return read;
      },
      error);
  Say("cannot watch the sources: " + error);
  return kExitTrouble;
}
