// The background music: one player object and the compiled-in tunes.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <span>

#include "music/synth/synth_core.h"

namespace music::player {

class SoundDevice;

// A tune as HSC-Tracker module bytes.
using Module = std::span<const std::uint8_t>;

// The compiled-in tunes, numbered from 0 in the order music/player/CMakeLists.txt lists them.
std::span<const Module> MusicModules();

// Where the music goes: to the audio device when there is one, or nowhere,
// with no device opened and nothing synthesised (the reader muted).
enum class SoundOutput { kDevice, kNone };

class MusicPlayer {
 public:
  MusicPlayer();
  ~MusicPlayer();
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  // Starts empty and silent, probes for sound output unless told there is
  // none, then waits 30 ms. The probe (loading the audio libraries, opening
  // the device with a chip of the core) runs beside the wait, which shows
  // the first frame at once.
  void Create(SoundOutput output = SoundOutput::kDevice, synth::SynthCore core = synth::SynthCore::kNuked);
  // Stops playback if playing, then holds this module. Nothing sounds until Start.
  void SetModule(Module module);
  // Begins the module at its first order, row 0, if not playing and a module is set.
  void Start();
  // Stops playback if playing: every channel silent, the tick given back.
  void Destroy();

  bool playing() const { return playing_; }
  bool has_module() const { return !module_.empty(); }

 private:
  friend struct MusicPlayerProbe;

  // The audio device and the chip once the probe is over; null without a device.
  SoundDevice* Sound();
  void StopPlayback();
  void CloseSound();

  Module module_{};
  bool playing_ = false;
  std::future<std::unique_ptr<SoundDevice>> probe_{};  // valid while the probe's outcome is not taken
  std::unique_ptr<SoundDevice> sound_{};
};

}  // namespace music::player
