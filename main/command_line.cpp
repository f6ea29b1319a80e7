/*
 * Turns the program's arguments into a CommandLine. kOptionTable is the one source:
 * ParseCommandLine builds getopt_long's short and long forms from it, looks up each reported code
 * with RowFor and lets that row's apply function check the value and store it. The first error
 * ends the scan, and UsageError returns a new CommandLine without the options read so far. Words
 * left over name the issue, at most one. getopt_long keeps its place in global variables, so two
 * parses must not run at the same time.
 */
#include "main/command_line.h"

#include <getopt.h>

#include <array>
#include <functional>
#include <string>

#include "content/issue_about.h"
#include "content/menu_contents.h"
#include "music/player/music_player.h"

namespace trimel {
namespace {

// One row of the option table: its long name, its short letter (0 for none),
// whether it takes a value, and how it changes the command line. apply
// returns an error text, empty when the value is good.
struct OptionRow {
  const char* name;
  char letter;
  bool takes_value;
  // Gets an empty value when the option takes none. The functions below check a value in full
  // before they change line.
  std::string (*apply)(CommandLine& line, std::string_view value);
};

// The scan goes on after this, so of --help and --version the later one wins, and a bad option
// behind them still gives a usage error.
std::string ApplyHelp(CommandLine& line, std::string_view) {
  line.action = CommandAction::kHelp;
  return {};
}

std::string ApplyVersion(CommandLine& line, std::string_view) {
  line.action = CommandAction::kVersion;
  return {};
}

// Leaves sound_asked alone. OverSsh can only switch mute on, so a mute asked for here stays on
// even beside --tune.
std::string ApplyMute(CommandLine& line, std::string_view) {
  line.options.mute = true;
  return {};
}

std::string ApplyWindow(CommandLine& line, std::string_view) {
  line.options.window = true;
  return {};
}

// "0 to 4": the tunes' numbers, as many as are compiled in.
std::string TuneNumbers() { return "0 to " + std::to_string(music::player::MusicModules().size() - 1); }

std::string ApplyTune(CommandLine& line, std::string_view value) {
  const int tune_count = static_cast<int>(music::player::MusicModules().size());
  // The size is tested first, so value[0] exists and a number like "04" is refused. With five
  // tunes '4' passes and '5' does not.
  if (value.size() != 1 || value[0] < '0' || value[0] >= '0' + tune_count)
    return "--tune: '" + std::string(value) + "' is not a tune number (" + TuneNumbers() + ")";
  line.options.tune = value[0] - '0';
  line.options.sound_asked = true;
  return {};
}

std::string ApplySynth(CommandLine& line, std::string_view value) {
  const std::optional<music::synth::SynthCore> core = music::synth::SynthCoreNamed(value);
  if (!core) return "--synth: '" + std::string(value) + "' is not a synthesis core (nuked or woody)";
  line.options.synth = *core;
  line.options.sound_asked = true;
  return {};
}

// A key as the magazine file writes it, or its bare name.
std::string ApplySection(CommandLine& line, std::string_view value) {
  std::string key(value);
  // A value that starts with "=" is taken as it stands and anything else is wrapped, so Opener
  // becomes =Opener=. The empty() test shields front().
  if (key.empty() || key.front() != '=') key = "=" + key + "=";
  if (!content::IsSectionKeyForm(key))
    return "--section: '" + std::string(value) + "' is not a section key (=Name= or Name)";
  // Tested on the wrapped key, so the bare name is caught as well.
  if (key == content::kAboutKey)
    return "--section: " + key + " is what the issue says of itself for a shelf; the reader never shows it";
  line.options.section = key;
  return {};
}

// "Name" or "=Name=", and behind a "/" the line to start at, from 1.
std::string ApplyOpen(CommandLine& line, std::string_view value) {
  const std::string complaint = "--open: '" + std::string(value) + "' is not an article (Name or Name/LINE)";
  std::string_view name = value;
  std::int32_t first_line = 1;
  if (const std::size_t slash = value.find('/'); slash != std::string_view::npos) {
    name = value.substr(0, slash);
    const std::string_view digits = value.substr(slash + 1);
    constexpr std::size_t kMostDigits = 9;
    // Nine digits give at most 999999999, which fits the 32-bit first_line, so std::stoi below
    // sees digits only and cannot overflow.
    if (digits.empty() || digits.size() > kMostDigits ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
      return complaint;
    first_line = std::stoi(std::string(digits));
    // The digit test lets "0" through, but lines count from 1.
    if (first_line < 1) return complaint;
  }
  std::string key(name);
  if (key.empty() || key.front() != '=') key = "=" + key + "=";
  if (!content::IsSectionKeyForm(key)) return complaint;
  line.options.open_article = key;
  line.options.open_line = first_line;
  return {};
}

// A row's place here also makes its long code, and RowFor undoes the shift: --tune is at index 3
// and comes back as 259.
constexpr std::array<OptionRow, 8> kOptionTable = {{
    {"help", 'h', false, &ApplyHelp},
    {"version", 'V', false, &ApplyVersion},
    {"mute", 'm', false, &ApplyMute},
    {"tune", 't', true, &ApplyTune},
    {"synth", 's', true, &ApplySynth},
    {"section", 'S', true, &ApplySection},
    {"window", 'w', false, &ApplyWindow},
    {"open", 'o', true, &ApplyOpen},
}};

// getopt_long reports an option by its short letter, or by its index in
// the long table shifted past every byte.
constexpr int kLongIndexBase = 256;

const OptionRow* RowFor(int code) {
  if (code >= kLongIndexBase) return &kOptionTable[static_cast<std::size_t>(code - kLongIndexBase)];
  for (const OptionRow& row : kOptionTable)
    if (row.letter != 0 && row.letter == code) return &row;
  return nullptr;
}

CommandLine UsageError(std::string text) {
  CommandLine line;
  line.action = CommandAction::kUsageError;
  line.error = "trimel: " + std::move(text) + " (see trimel --help)";
  return line;
}

// How the option that getopt_long stopped at was written, for an error that
// names it: by its table row, its letter, or as it stands before optind.
std::string Written(const std::vector<char*>& argv, int index, int code) {
  if (code >= kLongIndexBase) return std::string("--") + RowFor(code)->name;
  if (code != 0) return std::string("-") + static_cast<char>(code);
  // An unknown long option leaves 0 in optopt, so its text comes from the word just before optind,
  // cut at the equals sign: --tone=3 is named as --tone. The upper bound also keeps clear of the
  // null pointer that closes argv.
  if (index >= 1 && index < static_cast<int>(argv.size())) {
    const std::string text = argv[static_cast<std::size_t>(index - 1)];
    return text.substr(0, text.find('='));
  }
  return "?";
}

}  // namespace

Options OverSsh(Options options) {
  if (!options.sound_asked) options.mute = true;
  return options;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  // getopt_long reorders its array, so it works on a copy; argv[0] is a name.
  std::vector<std::string> words = args;
  // argv holds pointers into program_name and words, so none of these strings may be resized or go
  // away until the loops below are done.
  std::string program_name = "trimel";
  std::vector<char*> argv;
  argv.push_back(program_name.data());
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(argv.size()) - 1;

  std::string short_options = ":";  // ':' reports a missing value apart from an unknown option
  std::vector<option> long_options;
  // With the present table the short string ends up as ":hVmt:s:S:wo:", a colon behind each letter
  // that takes a value.
  for (std::size_t k = 0; k < kOptionTable.size(); ++k) {
    const OptionRow& row = kOptionTable[k];
    if (row.letter != 0) {
      short_options += row.letter;
      if (row.takes_value) short_options += ':';
    }
    long_options.push_back({row.name, row.takes_value ? required_argument : no_argument, nullptr,
                            kLongIndexBase + static_cast<int>(k)});
  }
  // An all-zero row marks the end of the table for getopt_long, which is given no count.
  long_options.push_back({nullptr, 0, nullptr, 0});

  CommandLine line;
  optind = 0;  // a fresh scan, whatever ran before
  opterr = 0;  // the errors are ours, in one line
  for (;;) {
    const int code = getopt_long(argc, argv.data(), short_options.c_str(), long_options.data(), nullptr);
    if (code == -1) break;
    if (code == '?') {
      // A known long option given a value it does not take comes back as '?' too.
      if (optopt >= kLongIndexBase)
        return UsageError("option '" + Written(argv, optind, optopt) + "' takes no value");
      return UsageError("unknown option '" + Written(argv, optind, optopt) + "'");
    }
    if (code == ':') return UsageError("option '" + Written(argv, optind, optopt) + "' needs a value");
    const OptionRow* row = RowFor(code);
    if (row == nullptr) return UsageError("unknown option");
    // The value is used at once because the next getopt_long call replaces optarg. An option given
    // twice simply overwrites what the first one stored.
    std::string error = row->apply(line, row->takes_value && optarg != nullptr ? optarg : "");
    if (!error.empty()) return UsageError(std::move(error));
  }
  // getopt_long has by default moved the operands behind the options, so "my.dat -m" and "-m
  // my.dat" both arrive here with one word left.
  for (int k = optind; k < argc; ++k) {
    const std::string operand = argv[static_cast<std::size_t>(k)];
    // This comes before the test for an empty name, so a second operand is reported as one too
    // many even when it is empty.
    if (line.options.issue) return UsageError("one issue at a time: '" + operand + "' is one too many");
    if (operand.empty()) return UsageError("the issue's name is empty");
    line.options.issue = operand;
  }
  return line;
}

std::string HelpText(std::string_view installed_issue) {
  // The raw strings break around TuneNumbers at the text's own parentheses: the first ends in "("
  // and the second begins with ")", so five tunes read "(0 to 4)". The option lines are typed by
  // hand and must be kept in step with kOptionTable.
  std::string text = R"(Usage: trimel [OPTION]... [ISSUE | FOLDER]
Shows one issue of an electronic magazine full-screen in the terminal: the
cover, a rolling menu of the issue's articles, and the articles, with music.

Without ISSUE the reader shows trimel.dat in the current folder and writes its
section file there. ISSUE is a magazine file of any name, or a folder holding
trimel.dat; the reader then works in a private folder of its own, which is
gone again when it ends. FOLDER, a folder of NAME.dat files without
trimel.dat, is a shelf: a screen lists its issues newest first (by file name
where none gives its date or number), Enter opens one, its end comes back to
the shelf, and Esc ends.

  -m, --mute       no sound: no audio device is opened, no music is played
                   (over SSH the default, unless --tune or --synth is given)
  -t, --tune=N     play tune N ()" +
                     TuneNumbers() + R"() instead of one picked at random
  -s, --synth=CORE the FM synthesis the music plays on: nuked (the default,
                   the most accurate) or woody (as clean, a third of the CPU)
  -S, --section=KEY
                   show only the section KEY (=Name= or Name) in the pager,
                   no cover and no menu; leaving it ends the reader
  -o, --open=NAME[/LINE]
                   start in the menu entry's article NAME (its key without
                   the = signs), at its line LINE; leaving it shows the menu
                   with that entry under the bar
  -w, --window     show the PC's VGA picture in a window of its own instead of
                   the terminal (also when started from no terminal at all)
  -h, --help       show this help and end
  -V, --version    show the version and end

Keys: Up and Down roll the menu (and the shelf), Enter opens an entry, Esc
or Q leaves; in an article the arrows, PgUp, PgDn, Home and End move, and
Enter or Esc goes back.

Exit status: 0 after the normal end, the error's code after a run-time error
report, 255 after Ctrl-C, 64 for a wrong command line, 66 when ISSUE cannot
be read, 73 when the private folder cannot be made.

)";
  text += "The bundled issue: trimel ";
  text += installed_issue;
  text += "\n";
  return text;
}

}  // namespace trimel
