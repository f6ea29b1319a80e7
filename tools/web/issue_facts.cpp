#include "tools/web/issue_facts.h"

#include <algorithm>
#include <set>

namespace web {
namespace {

constexpr std::size_t kCoverWordsChars = 120;
constexpr std::size_t kLongestName = 64;

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.';
}

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A number's digits compare as numbers ("10" after "9"); other text as text.
bool NumberBefore(const std::string& a, const std::string& b) {
  const bool a_digits = !a.empty() && a.find_first_not_of("0123456789") == std::string::npos;
  const bool b_digits = !b.empty() && b.find_first_not_of("0123456789") == std::string::npos;
  if (a_digits && b_digits) {
    const std::size_t a0 = std::min(a.find_first_not_of('0'), a.size());
    const std::size_t b0 = std::min(b.find_first_not_of('0'), b.size());
    const std::string_view x = std::string_view(a).substr(a0);
    const std::string_view y = std::string_view(b).substr(b0);
    return x.size() != y.size() ? x.size() < y.size() : x < y;
  }
  return a < b;
}

}  // namespace

std::string UrlSafeName(std::string_view name) {
  std::string safe;
  for (const char c : name) {
    if (IsNameChar(c)) {
      if (!safe.empty() || IsAlnum(c)) safe += c;
    } else if (!safe.empty() && safe.back() != '-') {
      safe += '-';
    }
  }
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
  facts.cover_words = CoverWords(facts.lines, kCoverWordsChars);
  return facts;
}

void SortNewestFirst(std::vector<IssueFacts>& issues) {
  std::stable_sort(issues.begin(), issues.end(), [](const IssueFacts& a, const IssueFacts& b) {
    if (a.date != b.date) {
      if (a.date.empty() || b.date.empty()) return b.date.empty();
      return a.date > b.date;
    }
    if (a.number != b.number) {
      if (a.number.empty() || b.number.empty()) return b.number.empty();
      return NumberBefore(b.number, a.number);
    }
    return false;
  });
}

void MakeNamesDistinct(std::vector<IssueFacts>& issues, const std::vector<std::string>& reserved) {
  std::set<std::string> taken(reserved.begin(), reserved.end());
  for (IssueFacts& issue : issues) {
    std::string name = issue.name;
    for (int n = 2; taken.contains(name); ++n) name = issue.name + "-" + std::to_string(n);
    issue.name = name;
    taken.insert(name);
  }
}

}  // namespace web
