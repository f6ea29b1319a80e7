// The sources of a small, complete issue for an author to begin from: a
// contents menu, what it says of itself for a shelf, a cover, a menu
// screen, two articles and a picture that one of them includes. They pack
// and check clean as they are. Built into the packer from
// tools/pack/new_issue/, which is installed as an example too.
#pragma once

#include <span>
#include <string_view>

namespace tools::pack {

struct NewIssueFile {
  std::string_view name;
  std::string_view bytes;
  bool source = false;  // named on the packer's command line; else included
};

// In the order they are packed.
std::span<const NewIssueFile> NewIssueFiles();

}  // namespace tools::pack
