// The reader's command line, GNU style: trimel [OPTION]... [ISSUE]. Parsing
// is pure: it reads the arguments and returns what was asked, and the caller
// acts on it (help, version, a one-line error, or a run with these options).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "music/synth/synth_core.h"

namespace trimel {

// What a run was asked for. Every default is the reader without arguments.
struct Options {
  bool mute = false;                   // no audio device opened and no music synthesised
  std::optional<int> tune{};           // a tune number in place of the random pick
  std::optional<std::string> issue{};  // a magazine file or a folder holding trimel.dat
  music::synth::SynthCore synth = music::synth::SynthCore::kNuked;  // the OPL emulator the music plays on
  std::optional<std::string> section{};       // "=Name=": this section in the pager, then the end
  std::optional<std::string> open_article{};  // "=Name=": start in this entry's article, not the cover
  std::int32_t open_line = 1;                 // the open article's line on the window's first row
  bool window = false;                        // the VGA picture in a window, not the terminal
  bool sound_asked = false;                   // --tune or --synth was given
};

enum class CommandAction { kRun, kHelp, kVersion, kUsageError };

struct CommandLine {
  CommandAction action = CommandAction::kRun;
  Options options{};
  std::string error{};  // for kUsageError: one line that names the option
};

// sysexits.h's EX_USAGE: the command line was wrong.
inline constexpr int kExitUsage = 64;

// args are the arguments after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The options as a session over SSH runs with them: no audio device, so
// that a remote reader's music never plays from the server's speakers,
// unless the command line asks for a tune or a synth.
Options OverSsh(Options options);

// The --help text; installed_issue is where the bundled issue is installed.
std::string HelpText(std::string_view installed_issue);

}  // namespace trimel
