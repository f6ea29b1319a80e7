// The tunes in a web page: the page plays each as the native player
// recorded it (music/web/), so the reader needs no tune's bytes, only one
// place for each that the page's sound device knows it by. Leaving the
// modules out keeps them off the wire before the first frame.
#include <array>
#include <cstdint>

#include "music/player/music_player.h"

namespace music::player {
namespace {

constexpr std::size_t kTuneCount = TRIMEL_TUNE_COUNT;

// One byte per tune: a module is empty only when no tune is set.
constexpr std::array<std::uint8_t, kTuneCount> kPlaces{};

constexpr std::array<Module, kTuneCount> PlacesOfTunes() {
  std::array<Module, kTuneCount> modules{};
  for (std::size_t i = 0; i < kTuneCount; ++i) modules[i] = Module(&kPlaces[i], 1);
  return modules;
}

}  // namespace

std::span<const Module> MusicModules() {
  static constexpr std::array<Module, kTuneCount> modules = PlacesOfTunes();
  return modules;
}

}  // namespace music::player
