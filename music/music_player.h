// The background music: one player object and the five compiled-in tunes.
#pragma once

#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <span>

#include "music/synth_core.h"

namespace music {

class SoundOutput;

// A tune as HSC-Tracker module bytes.
using Module = std::span<const std::uint8_t>;

// The five tunes, numbered 0 to 4 in the order they are stored.
const std::array<Module, 5>& MusicModules();

class MusicPlayer {
 public:
  MusicPlayer();
  ~MusicPlayer();
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  // Starts empty and silent, probes for sound output on the chosen core,
  // then waits 30 ms. The probe (loading the audio libraries, opening the
  // device) runs beside the wait, which shows the first frame at once.
  void Create(SynthCore core = SynthCore::kNuked);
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
  SoundOutput* Sound();
  void StopPlayback();
  void CloseSound();

  Module module_{};
  bool playing_ = false;
  std::future<std::unique_ptr<SoundOutput>> probe_{};  // valid while the probe's outcome is not taken
  std::unique_ptr<SoundOutput> sound_{};
};

}  // namespace music
