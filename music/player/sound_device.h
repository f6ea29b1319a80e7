// The sound of the running reader: the audio device and the chip, built as a
// module of its own (libtrimel-sound.so) that the player loads only once the
// first frame is out, so that starting the reader does not wait for SDL and
// AdPlug to load. The reader itself links neither.
#pragma once

#include <cstdint>
#include <span>

#include "music/synth/synth_core.h"

namespace music::player {

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;  // pause, close the device, destroy player and chip, quit audio
  // A fresh player over the module, under the device lock; then the device plays.
  virtual void Play(std::span<const std::uint8_t> module) = 0;
  // The music fades out over 20 ms and every channel falls silent; then the
  // device pauses. Returns once the device has played the fade.
  virtual void Silence() = 0;
  virtual bool Ticking() = 0;         // the module is playing on the chip
  virtual std::uint64_t Ticks() = 0;  // ticks since the module was loaded
};

}  // namespace music::player

// The module's one entry point: opens the default audio device with a chip
// of the given core, paused. Null when there is no device.
extern "C" __attribute__((visibility("default"))) music::player::SoundDevice* TrimelOpenSound(
    music::synth::SynthCore core);
