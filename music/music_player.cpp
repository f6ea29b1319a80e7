#include "music/music_player.h"

#include <chrono>
#include <thread>

#include "music/audio_device.h"
#include "music/music_player_probe.h"
#include "music/tune_renderer.h"
#include "platform/console.h"

namespace music {

// Exists only while an audio device is open. The callback renders from
// renderer on SDL's thread; the main thread touches renderer only holding the
// device lock.
struct MusicPlayer::Sound {
  std::unique_ptr<TuneRenderer> renderer = std::make_unique<TuneRenderer>();
  AudioDevice device{};
  std::uint64_t fills = 0;  // buffers the callback has rendered

  static void Fill(void* context, std::int16_t* frames, int frame_count) {
    auto* sound = static_cast<Sound*>(context);
    sound->renderer->Render({frames, static_cast<std::size_t>(frame_count) * TuneRenderer::kChannels});
    ++sound->fills;
  }

  // Runs done under the device lock every millisecond until it is true or
  // the time is up.
  template <typename Done>
  void WaitUntil(Done done, std::chrono::milliseconds most) {
    const auto until = std::chrono::steady_clock::now() + most;
    for (;;) {
      device.Lock();
      const bool now_done = done();
      device.Unlock();
      if (now_done || std::chrono::steady_clock::now() >= until) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

namespace {

constexpr unsigned kProbeWaitMs = 30;
// A stop waits for the callback to render the fade into its next buffer
// (46 ms apart), then for two more buffers, by which time the device has
// taken the fade from SDL and played it; closing the device drops what it
// still holds. The limits only matter if the callback stalls.
constexpr std::chrono::milliseconds kMostFadeWait{250};
constexpr std::uint64_t kBuffersAfterFade = 2;
constexpr std::chrono::milliseconds kMostDrainWait{250};

// The player that a way out of the program must stop.
MusicPlayer* LivePlayer = nullptr;

// Runs on every way out that the program controls (normal end, run-time
// error, Ctrl-Break), so that no sound outlives it. Destroy does nothing the
// second time.
void StopAtProgramEnd() {
  if (LivePlayer != nullptr) LivePlayer->Destroy();
}

}  // namespace

MusicPlayer::MusicPlayer() = default;

MusicPlayer::~MusicPlayer() {
  Destroy();
  if (LivePlayer == this) LivePlayer = nullptr;
}

void MusicPlayer::Create() {
  CloseSound();
  module_ = {};
  playing_ = false;
  auto sound = std::make_unique<Sound>();
  if (sound->device.Open(&Sound::Fill, sound.get())) sound_ = std::move(sound);
  LivePlayer = this;
  platform::AtProgramEnd(&StopAtProgramEnd);
  platform::WaitMs(kProbeWaitMs);
}

void MusicPlayer::SetModule(Module module) {
  if (playing_) StopPlayback();
  module_ = module;
}

void MusicPlayer::Start() {
  if (playing_ || module_.empty()) return;
  if (sound_) {
    sound_->device.Lock();
    sound_->renderer->Load(module_);
    sound_->device.Unlock();
    sound_->device.Resume();
  }
  playing_ = true;
}

void MusicPlayer::Destroy() {
  if (playing_) StopPlayback();
  CloseSound();
}

void MusicPlayer::StopPlayback() {
  if (sound_) {
    Sound& sound = *sound_;
    sound.device.Lock();
    sound.renderer->FadeOut();
    sound.device.Unlock();
    sound.WaitUntil([&] { return !sound.renderer->ticking(); }, kMostFadeWait);
    sound.device.Lock();
    const std::uint64_t faded_at = sound.fills;
    sound.device.Unlock();
    sound.WaitUntil([&] { return sound.fills >= faded_at + kBuffersAfterFade; }, kMostDrainWait);
    sound.device.Lock();
    sound.renderer->Silence();
    sound.device.Unlock();
    sound.device.Pause();
  }
  playing_ = false;
}

void MusicPlayer::CloseSound() {
  if (!sound_) return;
  // Pause, close (which joins the audio thread), then the player and the
  // chip, and last the audio subsystem.
  sound_->device.Pause();
  sound_->device.Close();
  sound_->renderer.reset();
  sound_->device.Quit();
  sound_.reset();
}

bool MusicPlayerProbe::HasDevice(const MusicPlayer& player) { return player.sound_ != nullptr; }

bool MusicPlayerProbe::Ticking(const MusicPlayer& player) {
  if (!player.sound_) return false;
  player.sound_->device.Lock();
  const bool ticking = player.sound_->renderer->ticking();
  player.sound_->device.Unlock();
  return ticking;
}

std::uint64_t MusicPlayerProbe::Ticks(const MusicPlayer& player) {
  if (!player.sound_) return 0;
  player.sound_->device.Lock();
  const std::uint64_t ticks = player.sound_->renderer->ticks();
  player.sound_->device.Unlock();
  return ticks;
}

}  // namespace music
