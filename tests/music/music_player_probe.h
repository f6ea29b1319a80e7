// A look inside the music player, for its tests and for nothing else.
#pragma once

#include <cstdint>

#include "music/player/music_player.h"

namespace music::player {

struct MusicPlayerProbe {
  // An audio device is open.
  static bool HasDevice(MusicPlayer& player);
  // The player ticks: the module is playing on the chip.
  static bool Ticking(MusicPlayer& player);
  // Ticks since the module was last loaded; 0 without a device.
  static std::uint64_t Ticks(MusicPlayer& player);
};

}  // namespace music::player
