// What the shelf says of one issue: its folder's name in the site, its
// title, number, date and summary where the issue says them of itself (its
// About section), and what is true without them: the file's name, the
// cover's first words, when the file last changed. Nothing is made up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/issue_about.h"
#include "tools/web/issue_text.h"

namespace tools::web {

struct IssueFacts {
  std::string source{};         // the magazine file as named
  std::string name{};           // the issue's folder in the site, safe in a URL
  std::string file_title{};     // the file's name without its extension
  content::IssueAbout about{};  // what its About section says, where it has one
  // The same as UTF-8 text; each empty where the issue does not say it.
  std::string title{};
  std::string number{};
  std::string date{};  // YYYY-MM-DD or YYYY-MM
  std::string summary{};
  std::string cover_words{};
  std::int64_t modified = 0;  // the file's last change, in seconds since 1970 (UTC)
  std::vector<MenuArticle> articles{};
  std::vector<std::string> lines{};  // the whole file's lines
  std::size_t named_at = 0;          // its place among the issues named

  // What the shelf calls it: the title it gives itself, else its file's name.
  const std::string& ShownTitle() const { return title.empty() ? file_title : title; }
};

// A file's name without its extension as a folder's name in a URL: ASCII
// letters, digits, "-", "_" and "." kept, every other run of bytes one "-",
// starting with a letter or a digit; "issue" where nothing is left.
std::string UrlSafeName(std::string_view name);

// The facts of an issue from its magazine file's bytes.
IssueFacts FactsOf(const std::string& source, std::string_view file_title, std::string_view bytes,
                   std::int64_t modified);

// Newest first, by the About section's order (content/issue_about.h);
// issues it does not tell apart keep the order they were named in.
void SortNewestFirst(std::vector<IssueFacts>& issues);

// Every issue a name of its own, none of them one of reserved (the site's
// own files): a second "x" becomes "x-2".
void MakeNamesDistinct(std::vector<IssueFacts>& issues, const std::vector<std::string>& reserved);

}  // namespace tools::web
