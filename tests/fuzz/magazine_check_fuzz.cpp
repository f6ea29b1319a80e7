// libFuzzer target: the checker must take any bytes without crashing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/check/magazine_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tools::check::CheckMagazine(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
