#include "music/player/music_player.h"

#include "music/player/sound_loader.h"
#include "platform/console/console.h"

namespace music::player {
namespace {

constexpr unsigned kProbeWaitMs = 30;
constexpr unsigned kFrameFirstMs = 1;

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

void MusicPlayer::Create(SoundOutput output, synth::SynthCore core) {
  CloseSound();
  module_ = {};
  playing_ = false;
  LivePlayer = this;
  platform::console::AtProgramEnd(&StopAtProgramEnd);
  // The first millisecond of the wait shows the first frame; only then does
  // the probe start mapping some fifty libraries, which would hold up the
  // frame's own page faults. The rest of the wait counts from there, 30 ms
  // in all.
  platform::console::WaitMs(kFrameFirstMs);
  if (output == SoundOutput::kDevice) probe_ = ProbeSound(core);
  platform::console::WaitMs(kProbeWaitMs - kFrameFirstMs);
}

SoundDevice* MusicPlayer::Sound() {
  if (probe_.valid()) sound_ = probe_.get();
  return sound_.get();
}

void MusicPlayer::SetModule(Module module) {
  if (playing_) StopPlayback();
  module_ = module;
}

void MusicPlayer::Start() {
  if (playing_ || module_.empty()) return;
  if (SoundDevice* sound = Sound()) sound->Play(module_);
  playing_ = true;
}

void MusicPlayer::Destroy() {
  if (playing_) StopPlayback();
  CloseSound();
}

void MusicPlayer::StopPlayback() {
  if (SoundDevice* sound = Sound()) sound->Silence();
  playing_ = false;
}

void MusicPlayer::CloseSound() {
  Sound();  // a probe still running is waited for
  sound_.reset();
}

}  // namespace music::player
