// Loads the sound module and opens its audio device.
#pragma once

#include <future>
#include <memory>

#include "music/player/sound_device.h"

namespace music::player {

// The file the reader finds through its run path: beside it in the build.
inline constexpr const char* kSoundModuleFile = "libtrimel-sound.so";

// The device opened with a chip of this core; null when the module cannot
// be loaded or there is no device. Either way nothing is said: a reader
// without sound runs as with it.
std::unique_ptr<SoundDevice> OpenSound(synth::SynthCore core);

// OpenSound beside the caller: on a thread of its own where there are
// threads, the signals left to the caller's thread.
std::future<std::unique_ptr<SoundDevice>> ProbeSound(synth::SynthCore core);

}  // namespace music::player
