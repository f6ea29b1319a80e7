/*
 * Turns the compiled tunes into a module list on the first call.
 */
#include <vector>

#include "music/compiled_tunes.h"
#include "music/music_player.h"

namespace music {

std::span<const Module> MusicModules() {
  static const std::vector<Module> modules = [] {
    std::vector<Module> spans;
    // Copies views, not the tune bytes.
    for (const CompiledTuneData& tune : CompiledTunes()) spans.push_back(tune.bytes);
    return spans;
  }();
  return modules;
}

}  // namespace music
