// The shelf's search index, written when the site is: every article of
// every issue's menu, its lines as the reader shows them (colour codes
// gone, CP437 as Unicode), as one JSON file that the shelf page searches
// without a server.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/web/issue_facts.h"

namespace tools::web {

// {"issues":[{"name":N,"title":T}...],
//  "articles":[{"issue":I,"key":K,"title":T,"lines":[L...]}...]}
// where lines[k] is the article's line k + 1 and K its key without the =
// signs; a line with no letter or digit in it is "" (nothing to find).
std::string SearchIndex(const std::vector<IssueFacts>& issues);

// Text as a JSON string, quotes and all.
std::string JsonString(std::string_view text);

}  // namespace tools::web
