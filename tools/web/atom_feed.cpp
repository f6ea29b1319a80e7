/*
 * Writes the feed as one string, first the shelf's own elements and then an entry for each issue
 * in the order given. Texts and addresses are escaped as they are put in. The same inputs give the
 * same feed, since no clock is read: times come from the issues and ids from addresses or hashes.
 */
#include "tools/web/atom_feed.h"

#include <ctime>

#include "tools/web/site_hash.h"
#include "tools/web/web_folder.h"

namespace tools::web {
namespace {

// urn:uuid: from a hash of the text, its version nibble 8 (a name made by
// the application, RFC 9562) and its variant bits set.
std::string UuidUrn(std::string_view text) {
  // Two hashes, the second over prefixed text so that it differs, together supply the 32 hex
  // digits a UUID needs.
  ContentHash first;
  first.Add(text);
  ContentHash second;
  second.Add("trimel-web:");
  second.Add(text);
  std::string hex = first.Hex() + second.Hex();
  hex[12] = '8';
  // Keeps the digit's low two bits and sets the high ones to binary 10, so the result is 8, 9, a
  // or b: "e" is 14, 14 & 3 is 2, which gives "a". The arithmetic expects lower-case hex.
  hex[16] = "89ab"[(hex[16] - (hex[16] <= '9' ? '0' : 'a' - 10)) & 3];
  return "urn:uuid:" + hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20, 12);
}

// Only the text is escaped; the name goes in as it is and must be a plain element name.
std::string Element(std::string_view name, std::string_view text) {
  return "<" + std::string(name) + ">" + HtmlEscaped(text) + "</" + std::string(name) + ">";
}

}  // namespace

std::string AtomTime(std::int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string IssueTime(const IssueFacts& issue) {
  constexpr std::size_t kMonth = 7;  // YYYY-MM
  // A month alone counts from its first day: "2026-03" becomes 2026-03-01T00:00:00Z.
  if (issue.date.size() == kMonth) return issue.date + "-01T00:00:00Z";
  if (!issue.date.empty()) return issue.date + "T00:00:00Z";
  return AtomTime(issue.modified);
}

std::string AtomFeed(const std::vector<IssueFacts>& issues, std::string_view shelf_title,
                     std::string_view site_url) {
  const std::string base(site_url);
  // An empty shelf gets 1970, a fixed time, as Atom requires the element.
  std::string updated = issues.empty() ? AtomTime(0) : IssueTime(issues.front());
  // Times of this one fixed-width UTC form sort as text in time order. The loop looks at all
  // issues, so the feed's time does not depend on their order.
  for (const IssueFacts& issue : issues) updated = std::max(updated, IssueTime(issue));
  std::string feed =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">\n";
  feed += "  " + Element("title", shelf_title) + "\n";
  feed += "  " + Element("id", base.empty() ? UuidUrn(shelf_title) : base) + "\n";
  feed += "  " + Element("updated", updated) + "\n";
  feed += "  <link rel=\"self\" type=\"application/atom+xml\" href=\"" + HtmlEscaped(base + "feed.xml") +
          "\"/>\n";
  feed += "  <link rel=\"alternate\" type=\"text/html\" href=\"" + HtmlEscaped(base.empty() ? "./" : base) +
          "\"/>\n";
  feed += "  <author>" + Element("name", shelf_title) + "</author>\n";
  feed += "  <generator>trimel-web</generator>\n";
  for (const IssueFacts& issue : issues) {
    // With an empty base this is relative, such as "name/".
    const std::string page = base + issue.name + "/";
    const std::string summary = !issue.summary.empty() ? issue.summary : issue.cover_words;
    feed += "  <entry>\n";
    feed += "    " + Element("title", issue.ShownTitle()) + "\n";
    feed += "    " +
            Element("id", base.empty() ? UuidUrn(std::string(shelf_title) + "/" + issue.name) : page) + "\n";
    feed += "    " + Element("updated", IssueTime(issue)) + "\n";
    feed += "    <link rel=\"alternate\" type=\"text/html\" href=\"" + HtmlEscaped(page) + "\"/>\n";
    feed +=
        "    <link rel=\"enclosure\" type=\"image/png\" href=\"" + HtmlEscaped(page + "cover.png") + "\"/>\n";
    if (!summary.empty()) feed += "    " + Element("summary", summary) + "\n";
    const std::string html = "<p><a href=\"" + HtmlEscaped(page) + "\"><img src=\"" +
                             HtmlEscaped(page + "cover.png") + "\" width=\"720\" height=\"400\" alt=\"" +
                             HtmlEscaped("The cover of " + issue.ShownTitle()) + "\"></a></p>" +
                             (summary.empty() ? "" : "<p>" + HtmlEscaped(summary) + "</p>");
    // Escaped a second time, because type="html" carries markup as text: an "&" in a title is
    // "&amp;" in the markup and "&amp;amp;" in the feed.
    feed += "    <content type=\"html\">" + HtmlEscaped(html) + "</content>\n";
    feed += "  </entry>\n";
  }
  return feed + "</feed>\n";
}

}  // namespace tools::web
