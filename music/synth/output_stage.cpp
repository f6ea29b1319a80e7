/*
 * Process runs each frame through the high-pass and then scales it by the fade gain. BeginFade
 * starts a countdown in frames that Process runs down. Its end latches faded_, which holds the
 * output at zero until Reset.
 */
#include "music/synth/output_stage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace music::synth {
namespace {

std::int16_t ToSample(double value) {
  return static_cast<std::int16_t>(std::lround(std::clamp(value, -32768.0, 32767.0)));
}

}  // namespace

OutputStage::OutputStage(int rate_hz)
    : pole_(std::exp(-2.0 * std::numbers::pi * kCornerHz / rate_hz)),
      fade_frames_(rate_hz * kFadeMs / 1000) {}

void OutputStage::Reset() {
  last_in_ = {};
  last_out_ = {};
  fade_left_ = 0;
  faded_ = false;
}

void OutputStage::BeginFade() {
  // A repeated call must not restart the countdown, which would jump the gain back up.
  if (fading() || faded_) return;
  fade_left_ = fade_frames_;
}

void OutputStage::Process(std::span<std::int16_t> interleaved) {
  for (std::size_t at = 0; at + kChannels <= interleaved.size(); at += kChannels) {
    // A raised cosine from 1 down to 0: no corner at either end to click.
    double gain = 1.0;
    if (faded_) {
      gain = 0.0;
    } else if (fade_left_ > 0) {
      // At 44100 Hz fade_left_ runs from 882 to 1, so the last frame's gain is exactly 0.
      gain = 0.5 - 0.5 * std::cos(std::numbers::pi * (fade_left_ - 1) / fade_frames_);
      if (--fade_left_ == 0) faded_ = true;
    }
    for (int c = 0; c < kChannels; ++c) {
      const double in = interleaved[at + static_cast<std::size_t>(c)];
      const double out = in - last_in_[c] + pole_ * last_out_[c];
      last_in_[c] = in;
      // The state keeps the value before gain, rounding and clamping, so none of them disturbs the
      // filter.
      last_out_[c] = out;
      interleaved[at + static_cast<std::size_t>(c)] = ToSample(out * gain);
    }
  }
}

}  // namespace music::synth
