// What stands between the chip and the speaker: a one-pole high-pass at a few
// Hz on each channel, as a sound card's coupling capacitor (the chip's
// feedback voices and half-sine waves carry a DC offset, which would thump
// where the music starts and stops), and the short fade that ends the music
// without a click.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace music::synth {

class OutputStage {
 public:
  static constexpr double kCornerHz = 5.0;
  static constexpr int kFadeMs = 20;

  explicit OutputStage(int rate_hz);

  // Back to rest: the filter empty, no fade.
  void Reset();
  // The gain falls from 1 to 0 over the next kFadeMs of frames.
  void BeginFade();
  bool fading() const { return fade_left_ > 0; }
  // The fade has run to its end; everything since is silence.
  bool faded() const { return faded_; }
  // Frames until the fade ends; only meaningful while fading.
  int fade_frames_left() const { return fade_left_; }

  // Filters interleaved stereo frames in place, and fades them while fading.
  void Process(std::span<std::int16_t> interleaved);

 private:
  static constexpr int kChannels = 2;

  double pole_ = 0.0;  // y[n] = x[n] - x[n-1] + pole * y[n-1]
  int fade_frames_ = 0;
  std::array<double, kChannels> last_in_{};
  std::array<double, kChannels> last_out_{};
  int fade_left_ = 0;
  bool faded_ = false;
};

}  // namespace music::synth
