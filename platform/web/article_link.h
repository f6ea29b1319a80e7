// What the page's address follows: the article on the screen and its line,
// so that the address is a link to what is shown and the browser's history
// leaves and reopens articles (page/links.js).
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::web {

// The article whose section has this key ("=Name=") is shown with its line
// first_line (from 1) on the window's first row; an empty key: none is.
void TellPageArticle(std::string_view section_key, std::int32_t first_line);

}  // namespace platform::web
