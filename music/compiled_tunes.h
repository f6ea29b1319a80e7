// The five tunes as the build compiled them from music/tunes/, in order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace music {

constexpr std::size_t kTuneCount = 5;

struct CompiledTuneData {
  std::string_view title;
  std::span<const std::uint8_t> bytes;
};

// Defined in the source that trimel-tunec writes at build time.
const std::array<CompiledTuneData, kTuneCount>& CompiledTunes();

}  // namespace music
