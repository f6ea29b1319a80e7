// AdPlug's HSC player with the state that its constructor leaves unset made
// definite.
#pragma once

#include <adplug/hsc.h>

#include <algorithm>
#include <iterator>

namespace music::synth {

// ChscPlayer 2.3.3 sets its copy of a channel's frequency register (adl_freq)
// only when a note plays there, yet a key-off or a slide as the channel's
// first event writes that copy to the chip. Left as the heap had it, that
// changed the sound (measured: most samples of a tune differed between a
// player built in zeroed memory and one built in used memory). Zero is what
// the freshly reset chip holds.
class HscPlayer final : public ChscPlayer {
 public:
  explicit HscPlayer(Copl* chip) : ChscPlayer(chip) {
    std::fill(std::begin(adl_freq), std::end(adl_freq), static_cast<unsigned char>(0));
    std::fill(std::begin(channel), std::end(channel), hscchan{0, 0, 0});
  }
};

}  // namespace music::synth
