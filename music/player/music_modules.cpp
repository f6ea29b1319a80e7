/*
 * Presents the build's tune table as bare modules, without their titles.
 */
#include <vector>

#include "music/player/compiled_tunes.h"
#include "music/player/music_player.h"

namespace music::player {

std::span<const Module> MusicModules() {
  // Built on the first call; the returned span views this vector.
  static const std::vector<Module> modules = [] {
    std::vector<Module> spans;
    for (const CompiledTuneData& tune : CompiledTunes()) spans.push_back(tune.bytes);
    return spans;
  }();
  return modules;
}

}  // namespace music::player
