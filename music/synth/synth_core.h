// The OPL emulators that the music can play on.
#pragma once

#include <optional>
#include <string_view>

namespace music::synth {

enum class SynthCore {
  kNuked,  // AdPlug's Nuked OPL3: the most accurate, the default
  kWoody,  // AdPlug's Woody OPL: accurate too, at about a third of the CPU
};

// "nuked" or "woody", as a command line names them; empty for anything else.
std::optional<SynthCore> SynthCoreNamed(std::string_view name);

}  // namespace music::synth
