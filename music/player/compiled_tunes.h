// The tunes as the build compiled them from music/tunes/, in order; how many
// there are is the length of the tune list in music/CMakeLists.txt.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace music::player {

struct CompiledTuneData {
  std::string_view title;
  std::span<const std::uint8_t> bytes;
};

// Defined in the source that trimel-tune-compiler writes at build time.
std::span<const CompiledTuneData> CompiledTunes();

}  // namespace music::player
