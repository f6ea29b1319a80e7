// The shelf's pages: index.html with every issue's cover, title, number,
// date and summary, newest first, and a search field; and what an issue's
// own page carries on a shelf (the shared reader's place, the tags that
// link previews read, the way back to the shelf).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/web/issue_facts.h"

namespace tools::web {

// Where the site keeps what every page shares, from the site's top.
struct SharedPlaces {
  std::string reader{};  // "_reader-HASH/": the reader, its page's script and style, the shelf's
  std::string tunes{};   // "_tunes-HASH/"
};

// The shelf's index.html.
std::string ShelfPage(const std::vector<IssueFacts>& issues, std::string_view shelf_title,
                      const SharedPlaces& shared);

// The lines an issue's page gets in its head on a shelf, each on a line of
// its own with a line end in front.
std::string IssueHead(const IssueFacts& issue, std::string_view shelf_title, const SharedPlaces& shared,
                      std::string_view site_url);

// What the shelf says of an issue under its title: the summary it gives,
// else the first words of its cover, said to be those.
std::string IssueDescription(const IssueFacts& issue);

}  // namespace tools::web
