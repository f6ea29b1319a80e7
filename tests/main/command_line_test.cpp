// The reader's command line: what each way of writing it asks for, and a
// one-line error naming the option for each way of getting it wrong.
#include "main/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trimel {
namespace {

// The last two fields have defaults, so a row that leaves them out still expects the Nuked core
// and no section.
struct RunCase {
  std::vector<std::string> args;
  bool mute;
  int tune;  // -1: the random pick
  std::string issue;
  music::synth::SynthCore synth = music::synth::SynthCore::kNuked;
  std::string section = "";  // the key to look at alone, "" for none
};

// In {"-mt", "3", "issue.dat"} the m takes no value, so t is read from the same word and takes "3"
// from the next; what is left over is the issue. Of an option given twice the last one counts, so
// tune 1 and then 3 gives 3. A section key comes out with its equals signs whether or not they
// were written.
TEST(CommandLine, ChoosesTheRunAsWritten) {
  const RunCase cases[] = {
      {{}, false, -1, ""},
      {{"--mute"}, true, -1, ""},
      {{"-m"}, true, -1, ""},
      {{"--tune", "0"}, false, 0, ""},
      {{"--tune=4"}, false, 4, ""},
      {{"-t2"}, false, 2, ""},
      {{"-mt", "3", "issue.dat"}, true, 3, "issue.dat"},
      {{"--tu=1"}, false, 1, ""},  // a long option may be shortened while it is unique
      {{"issue.dat", "--mute"}, true, -1, "issue.dat"},
      {{"--", "--mute"}, false, -1, "--mute"},  // after "--" a name, however it looks
      {{"--tune=1", "--tune=3"}, false, 3, ""},
      {{"--synth=woody"}, false, -1, "", music::synth::SynthCore::kWoody},
      {{"-s", "nuked"}, false, -1, "", music::synth::SynthCore::kNuked},
      {{"-mswoody", "issue.dat"}, true, -1, "issue.dat", music::synth::SynthCore::kWoody},
      {{"--section", "Opener"}, false, -1, "", music::synth::SynthCore::kNuked, "=Opener="},
      {{"-S=Crew-News=", "issue.dat"},
       false,
       -1,
       "issue.dat",
       music::synth::SynthCore::kNuked,
       "=Crew-News="},
  };
  for (const RunCase& c : cases) {
    std::string written;
    for (const std::string& arg : c.args) written += " " + arg;
    const CommandLine line = ParseCommandLine(c.args);
    // An assertion, since the options mean something only for a run. It ends the test at the first
    // row that is refused, while the expectations below let the remaining rows go on.
    ASSERT_EQ(line.action, CommandAction::kRun) << written << ": " << line.error;
    EXPECT_EQ(line.options.mute, c.mute) << written;
    // No tune asked for must stay distinct from tune 0, which is a valid choice, hence -1 for the
    // missing value.
    EXPECT_EQ(line.options.tune.value_or(-1), c.tune) << written;
    EXPECT_EQ(line.options.issue.value_or(""), c.issue) << written;
    EXPECT_EQ(line.options.synth, c.synth) << written;
    EXPECT_EQ(line.options.section.value_or(""), c.section) << written;
  }
}

// Over SSH the music stays off unless a tune or a synth is asked for:
// it would play from the server's speakers.
TEST(CommandLine, OverSshNoSoundUnlessAskedFor) {
  // The mute column is the outcome over SSH. Asking for a tune or a synth lifts the silence, but a
  // written -m still wins over both, and an option that has nothing to do with sound, such as
  // --window, leaves it in place.
  const struct {
    std::vector<std::string> args;
    bool mute;
  } cases[] = {
      {{}, true},
      {{"issue.dat"}, true},
      {{"--tune=2"}, false},
      {{"-s", "woody"}, false},
      {{"-m", "--tune=1"}, true},  // muted as asked
      {{"--window"}, true},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    ASSERT_EQ(line.action, CommandAction::kRun);
    EXPECT_EQ(OverSsh(line.options).mute, c.mute) << testing::PrintToString(c.args);
    // Looked at after the call to OverSsh, so this also shows that the parsed options themselves
    // stay unchanged. Only the row with -m and --tune=1 is muted by its own words; the size is
    // tested first because the first row has no args[0].
    EXPECT_EQ(line.options.mute, c.args.size() > 1 && c.args[0] == "-m") << "not over SSH: as written";
  }
}

// Help wins from any place in the line: "-h" between --mute and an issue name still gives kHelp.
TEST(CommandLine, HelpAndVersionWinOverARun) {
  EXPECT_EQ(ParseCommandLine({"--help"}).action, CommandAction::kHelp);
  EXPECT_EQ(ParseCommandLine({"--mute", "-h", "issue.dat"}).action, CommandAction::kHelp);
  EXPECT_EQ(ParseCommandLine({"--version"}).action, CommandAction::kVersion);
  EXPECT_EQ(ParseCommandLine({"-V"}).action, CommandAction::kVersion);
}

// The error is compared whole, so a change of wording in the parser has to be made in these rows
// too.
struct ErrorCase {
  std::vector<std::string> args;
  std::string error;
};

// The message names the part at fault and not the whole word: "--loud=3" is reported as '--loud'
// and "-mx" as '-x'. The "-1" behind --tune is taken as its value, not as another option, and then
// refused as a number. Values must be written exactly: "01" is no tune and "Woody" no core.
TEST(CommandLine, AWrongCommandLineIsOneLineThatNamesTheOption) {
  const ErrorCase cases[] = {
      {{"--loud"}, "trimel: unknown option '--loud' (see trimel --help)"},
      {{"--loud=3"}, "trimel: unknown option '--loud' (see trimel --help)"},
      {{"-x"}, "trimel: unknown option '-x' (see trimel --help)"},
      {{"-mx"}, "trimel: unknown option '-x' (see trimel --help)"},
      {{"--tune"}, "trimel: option '--tune' needs a value (see trimel --help)"},
      {{"-t"}, "trimel: option '-t' needs a value (see trimel --help)"},
      {{"--mute=yes"}, "trimel: option '--mute' takes no value (see trimel --help)"},
      {{"--tune=5"}, "trimel: --tune: '5' is not a tune number (0 to 4) (see trimel --help)"},
      {{"--tune", "-1"}, "trimel: --tune: '-1' is not a tune number (0 to 4) (see trimel --help)"},
      {{"--tune=01"}, "trimel: --tune: '01' is not a tune number (0 to 4) (see trimel --help)"},
      {{"--tune="}, "trimel: --tune: '' is not a tune number (0 to 4) (see trimel --help)"},
      {{"a.dat", "b.dat"}, "trimel: one issue at a time: 'b.dat' is one too many (see trimel --help)"},
      {{""}, "trimel: the issue's name is empty (see trimel --help)"},
      {{"--synth=mame"},
       "trimel: --synth: 'mame' is not a synthesis core (nuked or woody) (see trimel --help)"},
      {{"--synth=Woody"},
       "trimel: --synth: 'Woody' is not a synthesis core (nuked or woody) (see trimel --help)"},
      {{"--synth"}, "trimel: option '--synth' needs a value (see trimel --help)"},
      {{"--section=two words"},
       "trimel: --section: 'two words' is not a section key (=Name= or Name) (see trimel --help)"},
      {{"--section=End"},
       "trimel: --section: 'End' is not a section key (=Name= or Name) (see trimel --help)"},
      {{"--section=About"},
       "trimel: --section: =About= is what the issue says of itself for a shelf; the reader never shows it "
       "(see trimel --help)"},
  };
  for (const ErrorCase& c : cases) {
    std::string written;
    for (const std::string& arg : c.args) written += " " + arg;
    const CommandLine line = ParseCommandLine(c.args);
    // Both are expectations, so one wrong row does not hide the others.
    EXPECT_EQ(line.action, CommandAction::kUsageError) << written;
    EXPECT_EQ(line.error, c.error) << written;
  }
}

TEST(CommandLine, OpensAnArticleAtALine) {
  const struct {
    std::vector<std::string> args;
    std::string key;  // "" where the option is refused
    // Counted from 1, which is also the line if none is written. In the refused rows the 0 is a
    // filler that is not compared.
    int line;
  } cases[] = {
      {{"--open=Guest"}, "=Guest=", 1},
      {{"-o", "=Crew-News=/40"}, "=Crew-News=", 40},
      {{"--open=Guest/1"}, "=Guest=", 1},
      {{"--open=Guest/0"}, "", 0},
      {{"--open=Guest/"}, "", 0},
      {{"--open=Guest/-3"}, "", 0},
      {{"--open=Guest/4x"}, "", 0},
      {{"--open=Guest/1234567890"}, "", 0},  // more than the pager could count
      {{"--open=/12"}, "", 0},
      {{"--open=End"}, "", 0},
      {{"--open=two words"}, "", 0},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    if (c.key.empty()) {
      EXPECT_EQ(line.action, CommandAction::kUsageError) << c.args.back();
      // The refused rows share this part of the message, so only the part is looked for. The test
      // then goes on to the next row, as a refused line has no options worth comparing.
      EXPECT_NE(line.error.find("is not an article (Name or Name/LINE)"), std::string::npos) << line.error;
      continue;
    }
    ASSERT_EQ(line.action, CommandAction::kRun) << c.args.back() << ": " << line.error;
    EXPECT_EQ(line.options.open_article.value_or(""), c.key);
    EXPECT_EQ(line.options.open_line, c.line);
  }
}

TEST(CommandLine, EachParseStartsAfresh) {
  // getopt_long keeps its place in globals; a second parse must not go on from it.
  ASSERT_EQ(ParseCommandLine({"--mute", "a.dat"}).action, CommandAction::kRun);
  // Leaves out --mute and names another tune and issue, so anything carried over from the first
  // parse would show in the expectations below.
  const CommandLine second = ParseCommandLine({"--tune=2", "b.dat"});
  EXPECT_EQ(second.action, CommandAction::kRun);
  EXPECT_FALSE(second.options.mute);
  EXPECT_EQ(second.options.tune.value_or(-1), 2);
  EXPECT_EQ(second.options.issue.value_or(""), "b.dat");
}

// The path is handed in, so the test can look for it in the text without an installed issue.
TEST(CommandLine, HelpNamesEveryOptionAndTheInstalledIssue) {
  const std::string help = HelpText("/opt/x/share/trimel/phosphor9.dat");
  // The options are looked for together with their value names, so "--tune=N" must stand in the
  // help exactly like that.
  for (const char* option : {"--mute", "--tune=N", "--synth=CORE", "--section=KEY", "--open=NAME[/LINE]",
                             "--help", "--version", "[ISSUE | FOLDER]"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  EXPECT_NE(help.find("trimel /opt/x/share/trimel/phosphor9.dat"), std::string::npos);
  // Every line fits an 80-column terminal, as the tools' help does.
  for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
    end = help.find('\n', start);
    // A last line without a line end runs to the end of the text; the step then puts start one
    // past the size, which ends the loop.
    if (end == std::string::npos) end = help.size();
    // The line end is not counted. A line of 79 characters passes and one of 80 does not, which
    // keeps the last column free.
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
  }
}

}  // namespace
}  // namespace trimel
