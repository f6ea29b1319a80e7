#include "music/player/sound_loader.h"

#include <dlfcn.h>
#include <pthread.h>

#include <csignal>

namespace music::player {

std::unique_ptr<SoundDevice> OpenSound(synth::SynthCore core) {
  // Loaded once and never unloaded: SDL's threads and handlers stay valid
  // until the process ends.
  static void* const module = dlopen(kSoundModuleFile, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return nullptr;
  using Open = decltype(&TrimelOpenSound);
  const auto open = reinterpret_cast<Open>(dlsym(module, "TrimelOpenSound"));
  if (open == nullptr) return nullptr;
  return std::unique_ptr<SoundDevice>(open(core));
}

// Signals stay with the reader's thread; the audio thread that SDL starts
// from here inherits that.
std::future<std::unique_ptr<SoundDevice>> ProbeSound(synth::SynthCore core) {
  return std::async(std::launch::async, [core] {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    return OpenSound(core);
  });
}

}  // namespace music::player
