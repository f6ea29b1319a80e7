#include "music/compiled_tunes.h"
#include "music/music_player.h"

namespace music {

const std::array<Module, 5>& MusicModules() {
  static const std::array<Module, 5> modules = [] {
    std::array<Module, 5> spans{};
    for (std::size_t i = 0; i < spans.size(); ++i) spans[i] = CompiledTunes()[i].bytes;
    return spans;
  }();
  return modules;
}

}  // namespace music
