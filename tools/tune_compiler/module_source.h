// The C++ source that carries compiled tunes into the program as constant
// byte arrays, behind CompiledTunes() of music/player/compiled_tunes.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::tune_compiler {

struct NamedModule {
  std::string title{};
  std::vector<std::uint8_t> bytes{};
};

std::string ModuleSource(const std::vector<NamedModule>& modules);

}  // namespace tools::tune_compiler
