/*
 * Picks device or silence from facts already gathered.
 */
#include "music/player/sound_choice.h"

namespace music::player {

SoundOutput ChooseSoundOutput(bool muted, const SoundFacts& facts) {
  if (muted) return SoundOutput::kNone;
  // One fact suffices: a card alone gives kDevice.
  return facts.virtual_device || facts.server || facts.card ? SoundOutput::kDevice : SoundOutput::kNone;
}

}  // namespace music::player
