// Placeholder until the music lands: silence.
#include "music/music_player.h"

namespace music {
const std::array<Module, 5>& MusicModules() {
  static const std::array<Module, 5> modules{};
  return modules;
}
void MusicPlayer::Create() {}
void MusicPlayer::SetModule(Module module) { module_ = module; }
void MusicPlayer::Start() {}
void MusicPlayer::Destroy() {}
}  // namespace music
