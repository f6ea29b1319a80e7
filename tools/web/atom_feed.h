// The shelf's feed: an Atom document (RFC 4287) with an entry for each
// issue, so that feed readers follow the magazine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/web/issue_facts.h"

namespace tools::web {

// An instant as Atom writes it: 2026-03-01T00:00:00Z.
std::string AtomTime(std::int64_t seconds);
// When an issue came out as far as it says (its Date, at midnight UTC),
// else when its file last changed.
std::string IssueTime(const IssueFacts& issue);

// site_url is the site's public address ending in "/", or empty: then the
// links are relative to the feed's own address, and the ids are URNs made
// from the shelf's title and the issues' names.
std::string AtomFeed(const std::vector<IssueFacts>& issues, std::string_view shelf_title,
                     std::string_view site_url);

}  // namespace tools::web
