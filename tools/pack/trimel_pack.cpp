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

// The statuses the help promises under "Exit status". 0 also answers a successful --help,
// --version, --new or --unpack, and 1 also stands for a magazine to unpack that yields no files.
constexpr int kExitPacked = 0;
constexpr int kExitRefused = 1;
constexpr int kExitTrouble = 2;

// Printed as it stands by --help. The raw literal ends at the first closing parenthesis directly
// followed by a double quote, so the text must never hold that pair. Options and exit statuses are
// spelled out here by hand and have to be changed together with main.
constexpr std::string_view kHelp = R"(Usage: trimel-pack [--watch] [--incomplete] -o OUTPUT [--] SOURCE...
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
sequences and a SAUCE record; one ending in ".utf8.ans" is read as UTF-8,
one in ".cp437.ans" as CP437, and a plain ".ans" that is plainly UTF-8 art
(box or block characters in UTF-8) as UTF-8, said so. It becomes coded
lines: colours map to the eight backgrounds and sixteen foregrounds, blanks
at the end of a row are dropped, the SAUCE title, author and comments go in
front of the section, where the reader never looks. What cannot be shown
(column 80, bright "iCE" backgrounds, blink, sequences a picture does not
draw) is reported as FILE:LINE:COLUMN: REASON (warning) with the nearest
choice, which is packed.

A SOURCE named Contents.txt is the menu: one entry a line, in order,
"Title | =Key=" for a section and "QUIT" (or "Title | QUIT") to leave; a
title is centred in the menu's 18 columns unless written in double quotes,
and shows as typed: colour codes cannot stand in it. The bar starts on the
first entry, or on one written "Title | =Key= | start".

A SOURCE named About.txt is what the issue says of itself, for a shelf of
issues; the reader never shows it. One field a line: "Title: ...", "Number: 9",
"Date: 2026-11-03" (or 2026-11), "Summary: ..." (on as many lines as it takes).

An issue without Cover.txt or Menu.txt is refused, as the reader would show
black in their place, unless --incomplete is given; the OUTPUT cannot be
one of the sources. A refused source is reported as FILE:LINE:COLUMN:
REASON, and nothing is written. The output is replaced in one step (a
temporary file renamed over it); one that is there must be a regular file,
never a device or a pipe. The packed file is then read as trimel-check
reads it, and what it finds is told at the sources' lines as warnings.

Options:
  -o OUTPUT   the magazine file to write (required)
  --watch     pack, then pack again at every save of a source or an included
              file, until interrupted (Ctrl-C); the reader shows the new text
              at the next section it opens
  --incomplete
              pack without Cover.txt or Menu.txt too, for a look at a part
              with trimel --section
  --new FOLDER
              write the sources of a small issue to begin from into FOLDER
              (a new or empty folder, not a link; made if it is not there)
  --unpack MAGAZINE FOLDER
              write the sections of a magazine file into FOLDER as sources
              that pack again (a new or empty folder, as for --new); a key
              that is no safe file name is left out, and said so
  --          what follows is a SOURCE, even if it begins with "-"
  -h, --help  this text
  -V, --version
              the version

Exit status: 0 packed, 1 a source was refused, 2 usage or file error.

Example:
  trimel-pack -o trimel.dat Contents.txt Cover.txt Menu.txt Welcome.txt
)";

// One line on standard error, every byte of what it quotes shown.
void Say(const std::string& text) { std::cerr << platform::pc::TerminalText("trimel-pack: " + text) << "\n"; }

// Packs the sources into output once; read, when given, collects every
// file read, included ones too.
int PackOnce(const std::string& output, const std::vector<std::string>& inputs,
             const tools::pack::PackOptions& options, std::vector<std::string>* read_files) {
  // Every source is read before any is converted. The first one that cannot be read ends the run,
  // while problems inside the texts are gathered and told together further down.
  std::vector<tools::pack::SectionSource> sources;
  for (const std::string& path : inputs) {
    tools::pack::SectionSource source{path, {}};
    std::string error;
    if (!tools::common::ReadSourceFile(path, tools::common::SourcePlace::kAnywhere, source.text, error)) {
      // The error_code overload keeps is_directory from throwing. A failure here just counts as
      // "no folder", since the answer does nothing but lengthen the message.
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

  // How PackMagazine gets at included files. The path is noted before the read, so that in watch
  // mode an include that is missing or unreadable is still on the list given to the watcher. A
  // plain run passes a null list and notes nothing.
  const auto read = [read_files](const std::string& path, std::string& bytes, std::string& error) {
    if (read_files != nullptr) read_files->push_back(path);
    return tools::common::ReadSourceFile(path, tools::common::SourcePlace::kInItsFolder, bytes, error);
  };
  const tools::pack::PackResult result = tools::pack::PackMagazine(sources, read, options);
  // Warnings are told first and whatever the outcome; they do not change the exit status, so a
  // pack with nothing but warnings still ends in 0.
  for (const tools::pack::PackProblem& warning : result.warnings)
    std::cerr << platform::pc::TerminalText(tools::pack::FormatProblem(warning)) << " (warning)\n";
  // One problem in one source refuses the whole issue. Returning before the write leaves an output
  // from an earlier run as it was, which under --watch keeps the last good pack in place while a
  // source is being mended.
  if (!result.problems.empty()) {
    for (const tools::pack::PackProblem& problem : result.problems)
      std::cerr << platform::pc::TerminalText(tools::pack::FormatProblem(problem)) << "\n";
    Say(output + " not written");
    return kExitRefused;
  }
  std::string error;
  if (!tools::common::WriteFileAtomically(output, result.magazine, error)) {
    Say("cannot write " + output + ": " + error);
    return kExitTrouble;
  }
  return kExitPacked;
}

// What was written, and the commands that pack the sources in folder, on
// standard output: each word quoted, so that pasted they run just these
// commands; "--" where a source would pass for an option.
// what names the folder with "FOLDER", said "this folder" for ".", which
// also needs no cd.
void TellPackCommand(std::string what, const std::string& folder, const std::vector<std::string>& sources) {
  // Just these two spellings count as the current folder; any other, even one that leads to the
  // same place, gets a cd line.
  const bool here = folder == "." || folder == "./";
  // The caller's text must contain the word FOLDER: without it find gives npos and replace throws
  // std::out_of_range.
  what.replace(what.find("FOLDER"), 6, here ? "this folder" : folder);
  std::string pack = "  trimel-pack -o trimel.dat";
  // One "--" in front of the first source covers them all, because main takes every word after it
  // as a source. With "Cover.txt" and "-x.txt" the command becomes "trimel-pack -o trimel.dat --
  // Cover.txt -x.txt". The names must not be empty, as front() is read unchecked.
  for (const std::string& source : sources)
    if (source.front() == '-') {
      pack += " --";
      break;
    }
  for (const std::string& source : sources) pack += " " + platform::pc::ShellWord(source);
  std::vector<std::string> lines = {"trimel-pack: " + what};
  // The same guard for cd: a folder "-old" is written as "cd -- -old", where cd would otherwise
  // take the name for options.
  if (!here)
    lines.push_back("  cd " + std::string(folder.front() == '-' ? "-- " : "") +
                    platform::pc::ShellWord(folder));
  lines.push_back(pack);
  // The "&&" opens the reader only when the check ends with status 0.
  lines.emplace_back("  trimel-check trimel.dat && trimel trimel.dat");
  for (const std::string& line : lines) std::cout << platform::pc::TerminalText(line) << "\n";
}

// The output named among the sources (as "trimel-pack -o trimel.dat *" does
// in a folder packed before): the one source that names it, or "".
std::string OutputAmongSources(const std::string& output, const std::vector<std::string>& inputs) {
  // Two tests are needed. The file system can compare the files only when the output exists
  // already, so paths are also compared as text.
  struct stat out {};
  const bool there = stat(output.c_str(), &out) == 0;
  const std::filesystem::path normal = std::filesystem::path(output).lexically_normal();
  for (const std::string& input : inputs) {
    struct stat in {};
    // Purely textual, with no look at the disk: "./trimel.dat" and "issue/../trimel.dat" both
    // normalise to "trimel.dat". This catches the clash even when neither file is there yet.
    if (std::filesystem::path(input).lexically_normal() == normal) return input;
    // Device and inode together identify a file, and stat follows links, so a hard link, a
    // symbolic link or an absolute path to the output is recognised too.
    if (there && stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
      return input;
  }
  return {};
}

// bytes is only a view: whoever fills the list keeps the text alive until WriteIntoFolder has
// returned.
struct FolderFile {
  std::string name;
  std::string_view bytes;
};

// Whether the folder holds nothing, "." and ".." aside.
bool EmptyFolder(const std::string& folder) {
  std::error_code error;
  // A folder that cannot be looked into counts as not empty, so it is refused rather than written
  // into.
  return std::filesystem::is_empty(folder, error) && !error;
}

// Writes the files into folder, made if it is not there: only a new or an
// empty folder, never one through a link, so that the files never land
// among somebody else's (a home folder, /etc); nothing when one of them is
// there already.
bool WriteIntoFolder(const std::string& folder, const std::vector<FolderFile>& files) {
  struct stat info {};
  // lstat describes the link itself; stat would describe the folder behind it and the link would
  // go unnoticed.
  if (lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    Say(folder + " is a link; name a new or empty folder");
    return false;
  }
  // Trying to make the folder also tells whether it was there, with no gap between asking and
  // making. Only the last part of the path is made: with a missing parent mkdir fails with ENOENT
  // and ends here. The umask narrows the 0777.
  if (mkdir(folder.c_str(), 0777) != 0) {
    if (errno != EEXIST) {
      Say("cannot make " + folder + ": " + std::strerror(errno));
      return false;
    }
    // EEXIST says merely that the name is taken, perhaps by a regular file, so the kind is looked
    // up before the folder is examined.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      Say(folder + " is no folder");
      return false;
    }
    if (!EmptyFolder(folder)) {
      Say(folder + " holds files already; name a new or empty folder");
      return false;
    }
  }
  // All names are checked in a pass of their own before the first write, so that a name found
  // taken stops the work while nothing has been written. lstat counts a dangling link as taken
  // too.
  for (const FolderFile& file : files) {
    const std::string path = folder + "/" + file.name;
    if (lstat(path.c_str(), &info) == 0) {
      Say(path + " is there already; nothing is written, nothing overwritten");
      return false;
    }
  }
  // Stops at the first failure; files written before it stay in the folder.
  for (const FolderFile& file : files) {
    const std::string path = folder + "/" + file.name;
    int error_number = 0;
    if (!tools::common::WriteNewFile(path, std::string(file.bytes), error_number)) {
      Say("cannot write " + path + ": " + std::strerror(error_number));
      return false;
    }
  }
  return true;
}

// Writes every file of the built-in issue but names only those marked as sources in the suggested
// command. The others come in through an @include, and packing them as well would make sections of
// them.
int NewIssue(const std::string& folder) {
  std::vector<FolderFile> files;
  std::vector<std::string> sources;
  for (const tools::pack::NewIssueFile& file : tools::pack::NewIssueFiles()) {
    files.push_back({std::string(file.name), file.bytes});
    if (file.source) sources.emplace_back(file.name);
  }
  if (!WriteIntoFolder(folder, files)) return kExitTrouble;
  TellPackCommand("the sources of a new issue are in FOLDER. Pack it, check it and read it:", folder,
                  sources);
  return kExitPacked;
}

// Each unpacked file is a source in its own right, so all of them go into the suggested command,
// in the order of the magazine's sections.
int Unpack(const std::string& magazine, const std::string& folder) {
  std::string bytes;
  std::string error;
  if (!tools::common::ReadSourceFile(magazine, tools::common::SourcePlace::kAnywhere, bytes, error)) {
    Say("cannot read " + magazine + ": " + error);
    return kExitTrouble;
  }
  const tools::pack::UnpackResult result = tools::pack::UnpackMagazine(bytes);
  // Notes tell what was left out or changed; they go to standard error and do not make the
  // unpacking fail.
  for (const std::string& note : result.notes) Say(magazine + ": " + note);
  // Checked before WriteIntoFolder, so that a magazine without usable sections does not leave an
  // empty folder behind.
  if (result.files.empty()) {
    Say(magazine + " holds no sections; nothing is written");
    return kExitRefused;
  }
  std::vector<FolderFile> files;
  std::vector<std::string> sources;
  // The loop variable has to stay a reference: file.text is stored as a view, which must point
  // into result, alive until the function ends, and not into a copy that dies with each round.
  for (const tools::pack::UnpackedFile& file : result.files) {
    files.push_back({file.name, file.text});
    sources.push_back(file.name);
  }
  if (!WriteIntoFolder(folder, files)) return kExitTrouble;
  TellPackCommand("the sections of " + magazine + " are in FOLDER. Pack them again:", folder, sources);
  return kExitPacked;
}

}  // namespace

int main(int argc, char** argv) {
  if (version::AnswerVersion(argc, argv, "trimel-pack")) return kExitPacked;
  std::string output;
  std::vector<std::string> inputs;
  bool watch = false;
  bool options_done = false;
  tools::pack::PackOptions options;
  // The command line is strict unless told otherwise, although PackOptions itself defaults to
  // false; --incomplete turns this off again.
  options.screens_required = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options_done) {
      inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      std::cout << kHelp;
      return kExitPacked;
    }
    if (arg == "--new" || arg == "--unpack") {
      const int wanted = arg == "--new" ? 1 : 2;
      // Counts the words behind the option: for "trimel-pack --unpack old.dat out" argc is 4 and i
      // is 1, which leaves 2, as wanted.
      if (argc - i - 1 != wanted) {
        Say(arg + (wanted == 1 ? " takes one FOLDER" : " takes a MAGAZINE and a FOLDER") +
            ", and nothing else (see --help)");
        return kExitTrouble;
      }
      return wanted == 1 ? NewIssue(argv[i + 1]) : Unpack(argv[i + 1], argv[i + 2]);
    }
    if (arg == "--watch") {
      watch = true;
    } else if (arg == "--incomplete") {
      options.screens_required = false;
    } else if (arg == "-o") {
      // The next word is taken as the file name whatever it looks like, even with a leading "-".
      // When -o is given more than once, the last one counts.
      if (i + 1 == argc) {
        Say("-o needs a file name");
        return kExitTrouble;
      }
      output = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" does not get here, because of the size test above; it is taken as a source
      // name.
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

  // Must come before the first pack, which would replace that source with the packed magazine.
  if (const std::string source = OutputAmongSources(output, inputs); !source.empty()) {
    Say("the output " + output + " is among the sources (as " + source +
        "): name the sources without it (a * in a folder packed before takes it in)");
    return kExitTrouble;
  }
  if (!watch) return PackOnce(output, inputs, options, nullptr);
  std::string error;
  // The callback packs once and returns the paths to watch from then on. Control comes back from
  // this call only to report trouble, hence the unconditional message and status below.
  tools::pack::WatchSources(
      inputs,
      [&] {
        // Starts from the sources themselves, as PackOnce adds only included files. Even when a
        // pack stops at an unreadable source, the list still names every source, so a later save
        // can set off the next try.
        std::vector<std::string> read = inputs;
        const int status = PackOnce(output, inputs, options, &read);
        const std::time_t now = std::time(nullptr);
        // "HH:MM:SS" takes 8 characters and the ending null, well within 16.
        char stamp[16];
        std::strftime(stamp, sizeof stamp, "%H:%M:%S", std::localtime(&now));
        // A refused or failed pack is only reported here; its status is not passed on, so watching
        // goes on until the author has mended the source.
        Say(std::string(stamp) + (status == kExitPacked ? " packed " : " not packed ") + output +
            "; watching " + std::to_string(read.size()) + " files");
        return read;
      },
      error);
  Say("cannot watch the sources: " + error);
  return kExitTrouble;
}
