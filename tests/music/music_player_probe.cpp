#include "tests/music/music_player_probe.h"

#include "music/music_player_sound.h"

namespace music {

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
