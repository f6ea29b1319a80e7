// The sound in a web page: the page plays each tune as the native player
// renders it (recorded at build time, music/web/), so the device here only
// names the tune and says when it plays and when it falls silent, through
// the page's player (platform/web/page_sound.h). The page's script
// (music/web/music.js) keeps the browser's rule that sound waits for the
// reader's first key.
#include <emscripten.h>

#include "music/player/music_player.h"
#include "music/player/sound_choice.h"
#include "music/player/sound_loader.h"
#include "music/synth/pc_timer.h"
#include "platform/web/page_sound.h"

namespace music {
namespace {

// The fade that ends the music, as the native output stage has it.
constexpr unsigned kFadeMs = 20;

class PageSound final : public SoundDevice {
 public:
  ~PageSound() override {
    if (playing_) platform::PageSilenceTune();
  }
  void Play(std::span<const std::uint8_t> module) override {
    const std::span<const Module> tunes = MusicModules();
    for (std::size_t i = 0; i < tunes.size(); ++i) {
      if (tunes[i].data() != module.data()) continue;
      platform::PagePlayTune(static_cast<int>(i));
      playing_ = true;
    }
  }
  void Silence() override {
    if (!playing_) return;
    platform::PageSilenceTune();
    playing_ = false;
    emscripten_sleep(kFadeMs);
  }
  bool Ticking() override { return playing_ && platform::PageTuneSeconds() > 0; }
  std::uint64_t Ticks() override {
    return static_cast<std::uint64_t>(platform::PageTuneSeconds() * pc_timer::kTickHz);
  }

 private:
  bool playing_ = false;
};

}  // namespace

// In a page the browser is the sound server: there is one where the
// browser plays sound at all.
SoundFacts GatherSoundFacts(EnvironmentLookup, const SoundPlaces&) {
  SoundFacts facts;
  facts.server = platform::PageHasSound();
  return facts;
}

std::unique_ptr<SoundDevice> OpenSound(SynthCore) { return std::make_unique<PageSound>(); }

// The page has no threads to spare: the device is there at once.
std::future<std::unique_ptr<SoundDevice>> ProbeSound(SynthCore core) {
  std::promise<std::unique_ptr<SoundDevice>> sound;
  sound.set_value(OpenSound(core));
  return sound.get_future();
}

}  // namespace music
