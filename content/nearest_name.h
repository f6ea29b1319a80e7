// "Did you mean": the known name nearest to a mistyped one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// The name of names nearest to word by edit distance (case folded), when it
// is near enough to be a slip: at most a third of the word's length, and at
// least one edit allowed. Never word itself.
std::optional<std::string> NearestName(std::string_view word, const std::vector<std::string>& names);

}  // namespace content
