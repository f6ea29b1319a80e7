// Whether the reader loads its sound module at all: only where a sound
// server, a sound card or a driver that needs neither is to be seen.
#include "music/player/sound_choice.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace music {
namespace {

namespace fs = std::filesystem;

// Each case sets up a small pretend machine from environment variables and empty files, gathers
// the sound facts from it and compares the choice made with the one expected. Lookup answers from
// this map instead of the process environment, so a case sees just the variables it sets. The map
// outlives the cases, so TearDown empties it before the next.
std::map<std::string, std::string> environment;

// An unset name gives null, as getenv does. The pointer belongs to the string in the map and holds
// only until that entry changes.
const char* Lookup(const char* name) {
  const auto found = environment.find(name);
  return found == environment.end() ? nullptr : found->second.c_str();
}

struct Case {
  // Also becomes the suffix of the test's name, so it must be unique and made of letters, digits
  // or underscores.
  const char* name;
  std::map<std::string, std::string> env;  // "@" stands for the fake root
  std::vector<std::string> files;          // under the fake root; "UID" for the user's number
  SoundOutput expected;
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class SoundChoice : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    for (const char* folder : {"dev", "etc", "run", "home", "runtime"}) fs::create_directory(root_ / folder);
  }
  void TearDown() override { environment.clear(); }
  // With user number 1000, "run/user/UID/pulse/native" becomes "run/user/1000/pulse/native". The
  // search starts from the front after each replacement, so the root's own path must hold neither
  // marker.
  std::string Rooted(std::string text) const {
    for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, root_.string());
    for (std::size_t at; (at = text.find("UID")) != std::string::npos;)
      text.replace(at, 3, std::to_string(getuid()));
    return text;
  }
  scratch::Folder scratch_{"trimel-sound"};
  // Must stay below scratch_: members are initialised in order of declaration, and this one reads
  // the folder's path.
  const fs::path root_ = scratch_.path();
};

TEST_P(SoundChoice, LoadsTheSoundModuleOnlyWhereADeviceCouldBe) {
  const Case& c = GetParam();
  for (const auto& [name, value] : c.env) environment[name] = Rooted(value);
  for (const std::string& file : c.files) {
    const fs::path path = root_ / Rooted(file);
    // An ofstream creates a file but not its parents, such as "dev/snd".
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "";
  }
  const SoundPlaces places{.devices = (root_ / "dev").string(),
                           .system_config = (root_ / "etc").string(),
                           .run = (root_ / "run").string()};
  const SoundFacts facts = GatherSoundFacts(&Lookup, places);
  EXPECT_EQ(ChooseSoundOutput(false, facts), c.expected);
  EXPECT_EQ(ChooseSoundOutput(true, facts), SoundOutput::kNone) << "muted, never";
}

const std::map<std::string, std::string> kSession = {{"XDG_RUNTIME_DIR", "@/runtime"}, {"HOME", "@/home"}};

// An ALSA control node without a PCM node is not enough. In "alsa,Disk" the second entry decides,
// whatever its case.
INSTANTIATE_TEST_SUITE_P(
    Machines, SoundChoice,
    testing::Values(
        Case{"Nothing", kSession, {}, SoundOutput::kNone},
        Case{"AnAlsaControlWithoutPcm", kSession, {"dev/snd/controlC0", "dev/snd/seq"}, SoundOutput::kNone},
        Case{"AnAlsaPcm", kSession, {"dev/snd/controlC0", "dev/snd/pcmC0D0p"}, SoundOutput::kDevice},
        Case{"AnOssDevice", kSession, {"dev/dsp"}, SoundOutput::kDevice},
        Case{"PulseAudioSocket", kSession, {"runtime/pulse/native"}, SoundOutput::kDevice},
        Case{"PipeWireSocket", kSession, {"runtime/pipewire-0"}, SoundOutput::kDevice},
        Case{"TheUsersRuntimeFolderWithoutXdg", {}, {"run/user/UID/pulse/native"}, SoundOutput::kDevice},
        Case{"PulseAudioSystemWide", kSession, {"run/pulse/native"}, SoundOutput::kDevice},
        Case{"ARemotePulseServer", {{"PULSE_SERVER", "tcp:sound.example:4713"}}, {}, SoundOutput::kDevice},
        Case{"AlsaConfiguredForTheSystem", kSession, {"etc/asound.conf"}, SoundOutput::kDevice},
        Case{"AlsaConfiguredForTheUser", kSession, {"home/.asoundrc"}, SoundOutput::kDevice},
        Case{"SdlDummyDriver", {{"SDL_AUDIODRIVER", "dummy"}}, {}, SoundOutput::kDevice},
        Case{"SdlDiskDriverInAList", {{"SDL_AUDIODRIVER", "alsa,Disk"}}, {}, SoundOutput::kDevice},
        Case{"SdlDriverThatNeedsACard", {{"SDL_AUDIODRIVER", "alsa"}}, {}, SoundOutput::kNone}),
    [](const testing::TestParamInfo<Case>& c) { return c.param.name; });

}  // namespace
}  // namespace music
