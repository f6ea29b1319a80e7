// A 16-bit PCM WAV file of interleaved samples.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tools::tunes {

// The whole file: a RIFF header and the samples, little-endian.
std::string WavBytes(std::span<const std::int16_t> interleaved, int rate_hz, int channels);

}  // namespace tools::tunes
