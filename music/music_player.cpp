#include "music/music_player.h"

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

  static void Fill(void* context, std::int16_t* frames, int frame_count) {
    static_cast<TuneRenderer*>(context)->Render(
        {frames, static_cast<std::size_t>(frame_count) * TuneRenderer::kChannels});
  }
};

namespace {

constexpr unsigned kProbeWaitMs = 30;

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

void MusicPlayer::Create(SoundOutput output) {
  CloseSound();
  module_ = {};
  playing_ = false;
  if (output == SoundOutput::kDevice) {
    auto sound = std::make_unique<Sound>();
    if (sound->device.Open(&Sound::Fill, sound->renderer.get())) sound_ = std::move(sound);
  }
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
    sound_->device.Lock();
    sound_->renderer->Silence();
    sound_->device.Unlock();
    sound_->device.Pause();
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
