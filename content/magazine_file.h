// The magazine file's fixed names and the line that ends every section.
#pragma once

#include <string_view>

namespace content {

inline constexpr std::string_view kMagazineFileName = "trimel.dat";
inline constexpr std::string_view kTempSectionFileName = "$$$$$$$$.$$$";
inline constexpr std::string_view kEndLine = "=End=";

}  // namespace content
