// The background music as the running reader plays it: SDL's disk driver
// stands in for a sound card, and no driver at all for a machine without one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/reader.h"

namespace e2e {
namespace {

// Leaves the cover, then the menu, then the closing cover.
int ReadToTheEnd(Reader& r) {
  if (!r.LeaveCoverToMenu()) return -1;
  r.term->Escape();
  if (!r.WaitFor("COVER OF THE FIXTURE ISSUE")) return -1;
  r.term->Enter();
  return r.term->WaitExit();
}

TEST(MusicEndToEnd, TheRunningReaderPlaysNonSilentAudio) {
  TempDir audio;
  SessionOptions options;
  options.env = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio.File("out.raw")}};
  Reader played(StandardIssue(), options);
  EXPECT_EQ(ReadToTheEnd(played), 0);

  const std::string pcm = audio.Read("out.raw");
  ASSERT_GT(pcm.size(), 44100u * 4) << "at least a second of 16-bit stereo";
  std::vector<std::int16_t> samples(pcm.size() / 2);
  std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
  int peak = 0;
  for (std::int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
  EXPECT_GT(peak, 1000) << "the tune is heard";
  EXPECT_LT(peak, 32767) << "and never clips";
  // At the end the music fades out: in its last millisecond before the
  // silence no step exceeds 1% of full scale.
  std::size_t end = samples.size();
  while (end > 0 && samples[end - 1] == 0) --end;
  ASSERT_GT(end, 44100u);
  int steepest = 0;
  for (std::size_t i = end - 88; i < end + 2 && i < samples.size(); ++i)
    steepest = std::max(steepest, std::abs(samples[i] - samples[i - 2]));
  EXPECT_LE(steepest, 32767 / 100);
  EXPECT_FALSE(played.term->Contains("ALSA")) << "no library noise on the screen";
}

// The same tune on the two cores: the option reaches the chip.
TEST(MusicEndToEnd, TheSynthOptionPlaysTheTuneOnAnotherCore) {
  std::string pcm[2];
  const char* cores[2] = {"nuked", "woody"};
  for (int k = 0; k < 2; ++k) {
    TempDir audio;
    SessionOptions options;
    options.args = {"--tune=0", std::string("--synth=") + cores[k]};
    options.env = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio.File("out.raw")}};
    Reader played(StandardIssue(), options);
    ASSERT_EQ(ReadToTheEnd(played), 0) << cores[k];
    // The paused device writes silence before the tune starts, as long as
    // the start took; the tune itself begins at the first sample not zero.
    const std::string out = audio.Read("out.raw");
    const std::size_t first = out.find_first_not_of('\0');
    ASSERT_NE(first, std::string::npos) << cores[k] << ": the tune sounds";
    pcm[k] = out.substr(first / 4 * 4, 44100u * 4);
    ASSERT_EQ(pcm[k].size(), 44100u * 4) << cores[k] << ": at least a second of 16-bit stereo";
  }
  EXPECT_NE(pcm[0], pcm[1]) << "the two cores gave the same samples";
}

// SDL and AdPlug come with the sound module, loaded once the first frame is
// out; were the reader linked to them, the loader would map some fifty
// libraries before it could draw anything.
TEST(MusicEndToEnd, TheReaderStartsWithoutTheAudioLibraries) {
  const std::string list = "LD_TRACE_LOADED_OBJECTS=1 " + BuildPath("trimel");
  FILE* loader = popen(list.c_str(), "r");
  ASSERT_NE(loader, nullptr);
  std::string loaded;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, loader)) > 0;) loaded.append(chunk, got);
  ASSERT_EQ(pclose(loader), 0);
  ASSERT_NE(loaded.find("libc.so"), std::string::npos) << loaded;
  EXPECT_EQ(loaded.find("libSDL2"), std::string::npos) << loaded;
  EXPECT_EQ(loaded.find("libadplug"), std::string::npos) << loaded;
}

// Whether the sound module is mapped into the reader, read from /proc.
bool SoundModuleLoaded(const TerminalSession& term) {
  std::ifstream maps("/proc/" + std::to_string(term.pid()) + "/maps");
  const std::string text(std::istreambuf_iterator<char>(maps), {});
  return text.find("libtrimel-sound.so") != std::string::npos;
}

// With no sound server nor card to be seen, as muted, the reader does not
// load SDL and AdPlug at all (before, it loaded them, found no device and
// kept their memory for the whole run); with SDL's dummy device it does.
TEST(MusicEndToEnd, TheSoundModuleIsLoadedOnlyWhereADeviceCouldBe) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    bool loaded;
  };
  const std::string uid = std::to_string(getuid());
  const bool machine_has_sound = std::filesystem::exists("/dev/snd") || std::filesystem::exists("/dev/dsp") ||
                                 std::filesystem::exists("/etc/asound.conf") ||
                                 std::filesystem::exists("/run/pulse") ||
                                 std::filesystem::exists("/run/user/" + uid + "/pulse") ||
                                 std::filesystem::exists("/run/user/" + uid + "/pipewire-0");
  for (const Case& c :
       {Case{"no device", {}, {}, false}, Case{"muted", {"--mute"}, {{"SDL_AUDIODRIVER", "dummy"}}, false},
        Case{"SDL's dummy device", {}, {{"SDL_AUDIODRIVER", "dummy"}}, true}}) {
    SCOPED_TRACE(c.name);
    if (!c.loaded && c.args.empty() && machine_has_sound) {
      std::printf("skipped \"%s\": this machine has sound\n", c.name);
      continue;
    }
    SessionOptions options;
    options.args = c.args;
    options.env = c.env;
    if (c.env.empty())
      options.unset_env = {"SDL_AUDIODRIVER"};  // the session's own environment, nothing else
    Reader r(StandardIssue(), options);
    ASSERT_TRUE(r.LeaveCoverToMenu());
    EXPECT_EQ(SoundModuleLoaded(*r.term), c.loaded);
    r.term->Escape();
    ASSERT_TRUE(r.WaitFor("COVER OF THE FIXTURE ISSUE"));
    r.term->Enter();
    EXPECT_EQ(r.term->WaitExit(), 0);
  }
}

TEST(MusicEndToEnd, WithoutASoundDeviceTheReaderRunsAsUsualAndSaysNothing) {
  SessionOptions options;
  options.env = {{"SDL_AUDIODRIVER", "no-such-driver"}};
  Reader r(StandardIssue(), options);
  EXPECT_EQ(ReadToTheEnd(r), 0);
  EXPECT_FALSE(r.term->alt_screen());
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(r.term->RowText(row).find_first_not_of(' '), std::string::npos)
        << "row " << row << ": " << r.term->RowText(row);
}

}  // namespace
}  // namespace e2e
