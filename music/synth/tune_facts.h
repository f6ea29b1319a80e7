// What a module holds and how long one pass of it plays, found by running its
// player on a silent chip.
#pragma once

#include <cstdint>
#include <span>

namespace music::synth {

struct TuneFacts {
  bool loads = false;            // the player accepts the module
  int patterns = 0;              // stored, from the size
  int orders = 0;                // before the end marker
  int ticks_per_row = 0;         // the speed once the first row has played
  int rows = 0;                  // rows played in one pass
  std::uint64_t pass_ticks = 0;  // timer ticks from order 0, row 0 back to it
  double pass_seconds = 0.0;

  // Ticks per row over the pass; differs from ticks_per_row when the tune swings.
  double mean_ticks_per_row() const { return rows == 0 ? 0.0 : static_cast<double>(pass_ticks) / rows; }
};

TuneFacts ExamineTune(std::span<const std::uint8_t> module);

}  // namespace music::synth
