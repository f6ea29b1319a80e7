// Hands the player a module from memory instead of a file.
#pragma once

#include <adplug/fprovide.h>

#include <cstdint>
#include <span>
#include <string>

namespace music::synth {

// Every name opens the same bytes; the player only checks that the name ends
// in ".hsc". The bytes need only outlive the load, which copies them.
class MemoryFileProvider final : public CFileProvider {
 public:
  explicit MemoryFileProvider(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  binistream* open(std::string name) const override;
  void close(binistream* stream) const override;  // takes null: a failed open is closed too

 private:
  std::span<const std::uint8_t> bytes_;
};

// The name the player is given for every module.
inline constexpr const char* kModuleName = "music.hsc";

}  // namespace music::synth
