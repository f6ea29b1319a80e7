// One sound chip and one HSC player, rendered to 16-bit stereo samples
// through the output stage (the DC blocker and the closing fade). The player
// ticks at the PC timer's rate (music/synth/pc_timer.h) on the sample clock, so the
// audio output is the timer. The same code serves the audio callback, the
// tests and the trimel-tunes tool.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "music/synth/output_stage.h"
#include "music/synth/synth_core.h"

class Copl;
class ChscPlayer;

namespace music::synth {

class TuneRenderer {
 public:
  static constexpr int kRateHz = 44100;
  static constexpr int kChannels = 2;  // interleaved left, right

  explicit TuneRenderer(SynthCore core = SynthCore::kNuked);
  ~TuneRenderer();
  TuneRenderer(const TuneRenderer&) = delete;
  TuneRenderer& operator=(const TuneRenderer&) = delete;

  // A fresh player over the module, at order 0, row 0; the first row sounds
  // at the first rendered sample. False (and silent) if the player refuses it.
  bool Load(std::span<const std::uint8_t> module);
  // Every channel falls silent (the chip's registers cleared); the ticks stop.
  void Silence();
  // The music fades out over the next 20 ms of rendered frames, then falls
  // silent as with Silence. Nothing happens if it is not ticking.
  void FadeOut();
  // Fills interleaved stereo frames; silence while not ticking.
  void Render(std::span<std::int16_t> interleaved);

  bool ticking() const { return ticking_; }
  std::uint64_t ticks() const { return ticks_; }
  bool wrapped() const { return wrapped_; }  // has passed the end of the order list
  unsigned order() const;                    // the player's order position
  unsigned row() const;

 private:
  void Tick();

  std::unique_ptr<Copl> chip_;          // outlives the player, which writes to it
  std::unique_ptr<ChscPlayer> player_;  // null until a module is loaded
  OutputStage output_{kRateHz};
  bool ticking_ = false;
  bool wrapped_ = false;
  std::uint64_t ticks_ = 0;
  // Samples until the next tick, in units of 1/pc_timer::kClockHz sample.
  std::int64_t until_tick_ = 0;
};

}  // namespace music::synth
