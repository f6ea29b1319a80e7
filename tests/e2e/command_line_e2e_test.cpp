// The reader's command line as a shell gives it: a wrong one ends before the
// terminal is touched, --mute opens no audio device, --tune plays the tune
// named, and a folder without trimel.dat gets a hint after the report.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/reader.h"

namespace e2e {
namespace {

constexpr const char* kCover = "COVER OF THE FIXTURE ISSUE";

// The arguments are taken by value and moved in, and the other options keep their defaults. The
// caller gets its own copy, so a test can go on to set env or unset_env before it starts the
// Reader.
SessionOptions WithArgs(std::vector<std::string> args) {
  SessionOptions options;
  options.args = std::move(args);
  return options;
}

struct Refusal {
  std::vector<std::string> args;
  int exit_code;
  // For a non-zero exit code this is the whole output, since the loop also compares sizes; for
  // --help and --version it is only a prefix.
  std::string shown;  // the start of what the run wrote
};

TEST(CommandLineEndToEnd, HelpVersionAndAWrongCommandLineEndBeforeTheTerminalIsTouched) {
  const Refusal cases[] = {
      {{"--bogus"}, 64, "trimel: unknown option '--bogus' (see trimel --help)\r\n"},
      {{"--tune=9"}, 64, "trimel: --tune: '9' is not a tune number (0 to 4) (see trimel --help)\r\n"},
      {{"--tune"}, 64, "trimel: option '--tune' needs a value (see trimel --help)\r\n"},
      {{"one.dat", "two.dat"},
       64,
       "trimel: one issue at a time: 'two.dat' is one too many (see trimel --help)\r\n"},
      {{"no-such.dat"}, 66, "trimel: cannot read the issue 'no-such.dat': No such file or directory\r\n"},
      // What the command line holds is quoted so that it shows, never so that it acts.
      {{"\x1b]0;PWNED\x07"},
       66,
       "trimel: cannot read the issue '\\e]0;PWNED\\a': No such file or directory\r\n"},
      {{"--section=\x1b[2J\x1b[H"},
       64,
       "trimel: --section: '\\e[2J\\e[H' is not a section key (=Name= or Name) (see trimel --help)\r\n"},
      {{"--\x1b]0;PWNED\x07"}, 64, "trimel: unknown option '--\\e]0;PWNED\\a' (see trimel --help)\r\n"},
      {{"-\x9b"}, 64, "trimel: unknown option '-\\x9B' (see trimel --help)\r\n"},
      {{"--tune=\xe2\x80\xae"
        "9"},
       64,
       "trimel: --tune: '\\u202E9' is not a tune number (0 to 4) (see trimel --help)\r\n"},
      {{"--help"}, 0, "Usage: trimel [OPTION]... [ISSUE | FOLDER]\r\n"},
      {{"--version"}, 0, "trimel "},
  };
  for (const Refusal& c : cases) {
    std::string written;
    for (const std::string& arg : c.args) written += " " + arg;
    Reader r(StandardIssue(), WithArgs(c.args));
    EXPECT_EQ(r.term->WaitExit(), c.exit_code) << written;
    const std::string& out = r.term->raw_output();
    EXPECT_EQ(out.substr(0, c.shown.size()), c.shown) << written;
    // Escape sequences begin with this byte, so its absence shows both that no screen setup was
    // sent and that hostile arguments came out quoted.
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << written << ": the terminal was touched";
    if (c.exit_code != 0) {
      // Equal length on top of the matching prefix makes this an exact comparison, so a second
      // line would fail here.
      EXPECT_EQ(out.size(), c.shown.size()) << written << ": one line";
    }
    EXPECT_FALSE(r.dir.Exists("$$$$$$$$.$$$")) << written;
  }
}

TEST(CommandLineEndToEnd, AWindowWithNoDisplayIsRefusedInOneLine) {
  // No display, and no XDG_RUNTIME_DIR for a video driver's probe to complain about.
  SessionOptions options = WithArgs({"--window"});
  // SDL_VIDEODRIVER goes too, or a driver named in the tester's own environment could decide the
  // outcome.
  options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"};
  Reader r(StandardIssue(), options);
  EXPECT_EQ(r.term->WaitExit(), 1);
  EXPECT_EQ(r.term->raw_output(),
            "trimel: no window (no display: neither DISPLAY nor WAYLAND_DISPLAY is set)\r\n");
}

TEST(CommandLineEndToEnd, AFolderWithoutTrimelDatGetsTheReportThenOneHint) {
  Reader r(std::vector<Section>{});
  EXPECT_EQ(r.term->WaitExit(), 2);
  EXPECT_EQ(NotRestored(*r.term), "");
  const std::string report = "Runtime error 002 at ExtractSection, opening trimel.dat.\n";
  std::string out = r.term->raw_output();
  std::erase(out, '\r');  // the terminal's line discipline adds its own before each line feed
  const std::size_t at = out.find(report);
  // This has to stop the test: npos plus the report's 57 characters would wrap round to 56, and
  // the text cut out below would start at a meaningless place.
  ASSERT_NE(at, std::string::npos) << "the report as it always was";
  const std::string after = out.substr(at + report.size());
  // rfind with position 0 tries only the very start, so this is a starts-with test.
  EXPECT_EQ(after.rfind("trimel: no trimel.dat here; name an issue: trimel FILE or FOLDER; ", 0), 0u)
      << after;
  // Only the tail of the path is checked, as what precedes /share depends on where the reader was
  // built or installed.
  EXPECT_NE(after.find("/share/trimel/phosphor9.dat\n"), std::string::npos) << after;
  EXPECT_EQ(after.find('\n'), after.size() - 1) << "one line, and the last";
}

TEST(CommandLineEndToEnd, OtherRunTimeErrorsGetNoHint) {
  // A directory standing at the temporary name makes its creation fail, which gives a report with
  // code 5 instead of 2.
  Reader r(StandardIssue(), {},
           [](const TempDir& dir) { std::filesystem::create_directory(dir.File("$$$$$$$$.$$$")); });
  EXPECT_EQ(r.term->WaitExit(), 5);
  EXPECT_TRUE(r.term->Contains("Runtime error 005 at ExtractSection, creating $$$$$$$$.$$$."));
  EXPECT_FALSE(r.term->Contains("trimel:"));
}

// Cover, menu, then out again.
int ReadToTheEnd(Reader& r) {
  // No exit status is -1, so a step that fails here cannot pass for a clean end.
  if (!r.LeaveCoverToMenu()) return -1;
  r.term->Escape();
  if (!r.WaitFor(kCover)) return -1;
  r.term->Enter();
  return r.term->WaitExit();
}

TEST(CommandLineEndToEnd, MuteOpensNoAudioDevice) {
  // Declared before the Reader and so destroyed after it: the folder outlasts the process that may
  // write there.
  TempDir audio;
  SessionOptions options = WithArgs({"--mute"});
  options.env = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio.File("out.raw")}};
  Reader r(StandardIssue(), options);
  EXPECT_EQ(ReadToTheEnd(r), 0);
  EXPECT_FALSE(audio.Exists("out.raw")) << "SDL's disk driver opened its file: a device was opened";
}

// 16-bit stereo samples, from the first that is not silent.
std::vector<std::int16_t> Heard(const std::string& bytes) {
  // The division drops an odd byte at the end, so the copy below stays within both buffers.
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  std::size_t first = 0;
  while (first < samples.size() && samples[first] == 0) ++first;
  // Clearing the lowest bit keeps the left and right channels in place: if sample 7 is the first
  // that sounds, the result starts at 6, the left half of the same pair.
  return {samples.begin() + static_cast<std::ptrdiff_t>(first & ~std::size_t{1}), samples.end()};
}

// What trimel-tunes renders of tune n: the reader's own player, off line.
std::vector<std::int16_t> Rendered(int tune, const TempDir& dir) {
  const std::string wav = dir.File("tune" + std::to_string(tune) + ".wav");
  const std::string command =
      BuildPath("trimel-tunes") + " render " + std::to_string(tune) + " " + wav + " 4";
  const int status = std::system(command.c_str());
  // The exit status means something only after a normal exit. A failed render gives an empty
  // vector, which the caller's size check on the expected samples catches.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  // The 44 bytes skipped are the usual WAV header; left in, they would count as the first sound
  // heard.
  return Heard(dir.Read("tune" + std::to_string(tune) + ".wav").substr(44));
}

TEST(CommandLineEndToEnd, TunePlaysTheTuneNamed) {
  TempDir audio;
  for (int tune : {1, 3}) {
    SCOPED_TRACE("tune " + std::to_string(tune));
    const std::string raw = audio.File("out" + std::to_string(tune) + ".raw");
    // The value is an argument of its own here, where the refusals above also use the --tune=9
    // form.
    SessionOptions options = WithArgs({"--tune", std::to_string(tune)});
    options.env = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", raw}};
    Reader r(StandardIssue(), options);
    ASSERT_TRUE(r.LeaveCoverToMenu());
    r.term->WaitQuiet(1000, 1500);  // a second of music at least
    r.term->Escape();
    ASSERT_TRUE(r.WaitFor(kCover));
    r.term->Enter();
    EXPECT_EQ(r.term->WaitExit(), 0);

    // Read only after WaitExit, when the reader can write no more to the file.
    const std::vector<std::int16_t> played = Heard(audio.Read("out" + std::to_string(tune) + ".raw"));
    const std::vector<std::int16_t> expected = Rendered(tune, audio);
    // 4 - tune swaps the two tunes of the loop: 1 gives 3, and 3 gives 1.
    const std::vector<std::int16_t> other = Rendered(4 - tune, audio);
    // Counted in single 16-bit values, two to a stereo pair: 22050 pairs, half a second at 44100
    // Hz.
    const std::size_t half_second = 44100;  // stereo samples
    ASSERT_GT(played.size(), half_second);
    ASSERT_GT(expected.size(), half_second);
    // Both sides were cut at their first sound by Heard, so differing lead-in silence does not
    // shift the comparison.
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + half_second, played.begin()))
        << "the first half second is tune " << tune << " as trimel-tunes renders it";
    // Shows that the match above tells tunes apart; it would fail if both numbers rendered the
    // same music.
    EXPECT_FALSE(std::equal(other.begin(), other.begin() + half_second, played.begin()));
  }
}

}  // namespace
}  // namespace e2e
