// libFuzzer target: the packer must take any bytes without crashing, and
// whatever it accepts the checker must find sound, apart from the sections
// and the first colour code that a single source cannot supply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/check/magazine_check.h"
#include "tools/pack/magazine_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const tools::pack::PackResult result = tools::pack::PackMagazine({{"Guest.txt", text}});
  if (!result.problems.empty()) return 0;
  for (const tools::check::Finding& finding : tools::check::CheckMagazine(result.magazine)) {
    const bool expected = finding.message.rfind("end of the text: no section", 0) == 0 ||
                          finding.message.rfind("the first line of", 0) == 0;
    if (!expected) std::abort();
  }
  return 0;
}
