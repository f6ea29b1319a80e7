#include "music/music_player.h"

#include "music/music_player_sound.h"
#include "platform/console.h"

namespace music {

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

void MusicPlayer::Create() {
  CloseSound();
  module_ = {};
  playing_ = false;
  auto sound = std::make_unique<Sound>();
  if (sound->device.Open(&Sound::Fill, sound->renderer.get())) sound_ = std::move(sound);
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

}  // namespace music
