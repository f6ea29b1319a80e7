/*
 * Looks at a MusicPlayer through its Sound(), which is null while no device is open; the queries
 * then answer false or 0 without touching it.
 */
#include "tests/music/music_player_probe.h"

#include "music/player/sound_device.h"

namespace music::player {

bool MusicPlayerProbe::HasDevice(MusicPlayer& player) { return player.Sound() != nullptr; }

bool MusicPlayerProbe::Ticking(MusicPlayer& player) {
  SoundDevice* sound = player.Sound();
  return sound != nullptr && sound->Ticking();
}

std::uint64_t MusicPlayerProbe::Ticks(MusicPlayer& player) {
  SoundDevice* sound = player.Sound();
  return sound != nullptr ? sound->Ticks() : 0;
}

}  // namespace music::player
