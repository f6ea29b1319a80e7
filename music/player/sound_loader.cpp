#include "music/player/sound_loader.h"

#include <dlfcn.h>

namespace music {

std::unique_ptr<SoundDevice> OpenSound(SynthCore core) {
  // Loaded once and never unloaded: SDL's threads and handlers stay valid
  // until the process ends.
  static void* const module = dlopen(kSoundModuleFile, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return nullptr;
  using Open = decltype(&TrimelOpenSound);
  const auto open = reinterpret_cast<Open>(dlsym(module, "TrimelOpenSound"));
  if (open == nullptr) return nullptr;
  return std::unique_ptr<SoundDevice>(open(core));
}

}  // namespace music
