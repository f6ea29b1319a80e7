/*
 * Matches a core's name exactly, case included; choosing a fallback is left to the caller.
 */
#include "music/synth/synth_core.h"

namespace music::synth {

std::optional<SynthCore> SynthCoreNamed(std::string_view name) {
  if (name == "nuked") return SynthCore::kNuked;
  if (name == "woody") return SynthCore::kWoody;
  return std::nullopt;
}

}  // namespace music::synth
