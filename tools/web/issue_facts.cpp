/*
 * Gathers what is known of an issue from its bytes and its file's name, then orders issues and
 * settles their folder names. FactsOf gives each issue a name from its file alone, so two issues
 * may share one until MakeNamesDistinct has run over the whole list.
 */
#include "tools/web/issue_facts.h"

#include <algorithm>
#include <optional>
#include <set>

#include "platform/pc/cp437.h"

namespace tools::web {
namespace {

constexpr std::size_t kCoverWordsChars = 120;
constexpr std::size_t kLongestName = 64;

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.';
}

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// CP437 bytes as UTF-8 text.
std::string Unicode(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) text += platform::pc::Cp437Utf8(static_cast<std::uint8_t>(c));
  return text;
}

}  // namespace

// For example, "My Mag (1)" becomes "My-Mag-1": the blank and the bracket after it share one "-",
// and the one left by the last bracket is trimmed.
std::string UrlSafeName(std::string_view name) {
  std::string safe;
  for (const char c : name) {
    if (IsNameChar(c)) {
      // Nothing but a letter or digit may come first, so no name is "..", or hidden by a leading
      // dot.
      if (!safe.empty() || IsAlnum(c)) safe += c;
    } else if (!safe.empty() && safe.back() != '-') {
      safe += '-';
    }
  }
  // Cut before the trimming below, so that a cut just after a "-" or "." does not leave it at the
  // end.
  if (safe.size() > kLongestName) safe.resize(kLongestName);
  while (!safe.empty() && !IsAlnum(safe.back())) safe.pop_back();
  return safe.empty() ? "issue" : safe;
}

IssueFacts FactsOf(const std::string& source, std::string_view file_title, std::string_view bytes,
                   std::int64_t modified) {
  IssueFacts facts;
  facts.source = source;
  facts.file_title = file_title;
  facts.name = UrlSafeName(file_title);
  facts.modified = modified;
  facts.lines = MagazineLines(bytes);
  facts.articles = MenuArticles(bytes);
  // Reads the lines set above, so it must follow them.
  facts.cover_words = CoverWords(facts.lines, kCoverWordsChars);
  // Only the fields of its good lines: trimel-check tells the author of the rest.
  if (const std::optional<content::AboutAtStart> about =
          content::FindAboutAtStart(bytes.substr(0, content::kAboutWindow))) {
    facts.about = content::ParseAbout(about->lines).about;
  }
  // The About fields stay in CP437 in facts.about; these copies are for the pages.
  facts.title = Unicode(facts.about.title);
  if (facts.about.number) facts.number = std::to_string(*facts.about.number);
  if (facts.about.date) facts.date = content::DateText(*facts.about.date);
  facts.summary = Unicode(facts.about.summary);
  return facts;
}

void SortNewestFirst(std::vector<IssueFacts>& issues) {
  // The sort must be stable to keep the named order among equals.
  std::stable_sort(issues.begin(), issues.end(), [](const IssueFacts& a, const IssueFacts& b) {
    return content::ComesBefore(a.about, b.about);
  });
}

void MakeNamesDistinct(std::vector<IssueFacts>& issues, const std::vector<std::string>& reserved) {
  std::set<std::string> taken(reserved.begin(), reserved.end());
  for (IssueFacts& issue : issues) {
    std::string name = issue.name;
    // Each try starts again from issue.name, so a third "x" becomes "x-3", not "x-2-3". Earlier
    // issues keep their names: "x", "x", "x-2" end as "x", "x-2", "x-2-2".
    for (int n = 2; taken.contains(name); ++n) name = issue.name + "-" + std::to_string(n);
    issue.name = name;
    taken.insert(name);
  }
}

}  // namespace tools::web
