// The background music: one player object and the five compiled-in tunes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace music {

// A tune as HSC-Tracker module bytes.
using Module = std::span<const std::uint8_t>;

// The compiled-in tunes (five), numbered from 0 in the order they are stored.
std::span<const Module> MusicModules();

class MusicPlayer {
 public:
  MusicPlayer();
  ~MusicPlayer();
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  // Starts empty and silent, probes for sound output, then waits 30 ms.
  void Create();
  // Stops playback if playing, then holds this module. Nothing sounds until Start.
  void SetModule(Module module);
  // Begins the module at its first order, row 0, if not playing and a module is set.
  void Start();
  // Stops playback if playing: every channel silent, the tick given back.
  void Destroy();

  bool playing() const { return playing_; }
  bool has_module() const { return !module_.empty(); }

 private:
  struct Sound;  // the audio device and the chip; none without a device
  friend struct MusicPlayerProbe;

  void StopPlayback();
  void CloseSound();

  Module module_{};
  bool playing_ = false;
  std::unique_ptr<Sound> sound_{};
};

}  // namespace music
