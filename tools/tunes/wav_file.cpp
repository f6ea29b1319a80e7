/*
 * Builds the file in memory: a fixed 44-byte header, then the samples.
 */
#include "tools/tunes/wav_file.h"

namespace tools::tunes {
namespace {

// Shifting out the low byte first gives the same order on any host.
void PutLittle(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string WavBytes(std::span<const std::int16_t> interleaved, int rate_hz, int channels) {
  constexpr std::uint32_t kBytesPerSample = 2;
  const auto data_bytes = static_cast<std::uint32_t>(interleaved.size() * kBytesPerSample);
  const auto block_align = static_cast<std::uint32_t>(channels) * kBytesPerSample;
  std::string out;
  out.reserve(44 + data_bytes);
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
  PutLittle(out, 36 + data_bytes, 4);
  out += "WAVEfmt ";
  PutLittle(out, 16, 4);  // format chunk size
  PutLittle(out, 1, 2);   // PCM
  PutLittle(out, static_cast<std::uint32_t>(channels), 2);
  PutLittle(out, static_cast<std::uint32_t>(rate_hz), 4);
  // Bytes per second, then the bytes in one frame.
  PutLittle(out, static_cast<std::uint32_t>(rate_hz) * block_align, 4);
  PutLittle(out, block_align, 2);
  PutLittle(out, kBytesPerSample * 8, 2);
  out += "data";
  PutLittle(out, data_bytes, 4);
  // The unsigned cast keeps the bit pattern: -2 becomes 0xFFFE, written FE FF.
  for (std::int16_t sample : interleaved) PutLittle(out, static_cast<std::uint16_t>(sample), 2);
  return out;
}

}  // namespace tools::tunes
