// Splitting a line of tune text into its words.
#pragma once

#include <string_view>
#include <vector>

namespace tools::tune_compiler {

// The runs of characters between spaces and tabs.
std::vector<std::string_view> Words(std::string_view text);

}  // namespace tools::tune_compiler
