/*
 * Builds HTML as strings and touches no file. ShelfPage writes one ShelfEntry for each issue in
 * the order it is given, without sorting, while IssueHead makes the head lines for a page one
 * folder further down, hence its "../" paths. Both take their description from IssueDescription,
 * which returns plain text, so the escaping is left to whoever puts it into a page.
 */
#include "tools/web/shelf_page.h"

#include "tools/web/web_folder.h"

namespace tools::web {
namespace {

// Escapes the content alone; attribute and name go in as they are and must be fixed words. The
// content has to come unescaped: "A & B" becomes "A &amp; B" here, and text escaped beforehand
// would be escaped twice.
std::string Meta(std::string_view attribute, std::string_view name, std::string_view content) {
  return "\n<meta " + std::string(attribute) + "=\"" + std::string(name) + "\" content=\"" +
         HtmlEscaped(content) + "\">";
}

// "No. 9 · 2026-03": what the issue says of its number and date, or nothing.
std::string NumberAndDate(const IssueFacts& issue) {
  // This is finished HTML, so ShelfEntry adds it without escaping. The dot stands only between two
  // facts: a number 9 with no date gives "No. 9" alone.
  std::string facts;
  if (!issue.number.empty()) facts += "No. " + HtmlEscaped(issue.number);
  if (!issue.date.empty()) {
    if (!facts.empty()) facts += " &middot; ";
    facts += "<time datetime=\"" + HtmlEscaped(issue.date) + "\">" + HtmlEscaped(issue.date) + "</time>";
  }
  return facts;
}

std::string ShelfEntry(const IssueFacts& issue) {
  // Relative to the shelf's page, so the site works below any path: an issue named "may" links to
  // "may/" and shows "may/cover.png".
  const std::string page = HtmlEscaped(issue.name) + "/";
  std::string entry = "<li class=\"issue\">\n";
  // The link's name is the title; the cover beside it is the same page's.
  entry += "  <a href=\"" + page + "\"><img src=\"" + page +
           "cover.png\" width=\"720\" height=\"400\" loading=\"lazy\" decoding=\"async\" alt=\"\">"
           "<span class=\"title\">" +
           HtmlEscaped(issue.ShownTitle()) + "</span></a>\n";
  const std::string facts = NumberAndDate(issue);
  if (!facts.empty()) entry += "  <p class=\"facts\">" + facts + "</p>\n";
  const std::string description = IssueDescription(issue);
  if (!description.empty()) entry += "  <p class=\"summary\">" + HtmlEscaped(description) + "</p>\n";
  return entry + "</li>\n";
}

// The order said only where it is kept: with no date or number it is the
// one the issues were named in, the publisher's.
std::string_view ShelfHeading(const std::vector<IssueFacts>& issues) {
  // Judges the same vector that the list is written from, so heading and list agree.
  return content::ShelfIsNewestFirst(issues) ? "Issues, newest first" : "Issues, in the publisher's order";
}

}  // namespace

std::string IssueDescription(const IssueFacts& issue) {
  if (!issue.summary.empty()) return issue.summary;
  if (!issue.cover_words.empty()) return "The cover: \u201c" + issue.cover_words + "\u201d";
  return {};
}

std::string ShelfPage(const std::vector<IssueFacts>& issues, std::string_view shelf_title,
                      const SharedPlaces& shared) {
  // Escaped once for the title, the feed link's attribute and the heading; HtmlEscaped covers
  // quotes too, so the same text fits inside an attribute.
  const std::string title = HtmlEscaped(shelf_title);
  // Ends in "/", as WriteShelf makes it; the file names below are joined straight on.
  const std::string reader = HtmlEscaped(shared.reader);
  std::string page =
      "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n" +
      std::string(kGeneratorMark) + "\n<title>" + title + "</title>\n" + "<link rel=\"stylesheet\" href=\"" +
      reader + "shelf.css\">\n" + "<link rel=\"alternate\" type=\"application/atom+xml\" title=\"" + title +
      "\" href=\"feed.xml\">\n" + "<script src=\"" + reader +
      "shelf.js\" defer></script>\n</head>\n<body>\n<header>\n<h1>" + title + "</h1>\n" +
      "<form id=\"search-form\" role=\"search\" action=\"#\">\n"
      "  <label for=\"search\">Search every issue</label>\n"
      "  <input type=\"search\" id=\"search\" name=\"q\" autocomplete=\"off\" spellcheck=\"false\" "
      "aria-describedby=\"search-status\" aria-controls=\"results\">\n"
      "</form>\n"
      "<p id=\"search-status\" role=\"status\" aria-live=\"polite\"></p>\n"
      "<ol id=\"results\" aria-label=\"Lines found\" hidden></ol>\n"
      "<p class=\"feed\"><a href=\"feed.xml\">Feed of new issues</a></p>\n</header>\n"
      "<main>\n<h2 class=\"quiet\">" +
      std::string(ShelfHeading(issues)) + "</h2>\n<ul class=\"shelf\">\n";
  // The entry's place here is the "issue" number in the search index, so both must be made from
  // the vector in the same order.
  for (const IssueFacts& issue : issues) page += ShelfEntry(issue);
  page +=
      "</ul>\n</main>\n"
      "<noscript><p>Searching needs JavaScript; every issue above opens without.</p></noscript>\n"
      "</body>\n</html>\n";
  return page;
}

std::string IssueHead(const IssueFacts& issue, std::string_view shelf_title, const SharedPlaces& shared,
                      std::string_view site_url) {
  const std::string site(site_url);
  const std::string description = IssueDescription(issue);
  std::string head;
  head += Meta("name", "trimel-reader", "../" + shared.reader);
  head += Meta("name", "trimel-tunes", "../" + shared.tunes);
  if (!description.empty()) head += Meta("name", "description", description);
  head += Meta("property", "og:type", "website");
  head += Meta("property", "og:site_name", shelf_title);
  head += Meta("property", "og:title", issue.ShownTitle());
  if (!description.empty()) head += Meta("property", "og:description", description);
  // Link previews want the picture's whole address; without the site's,
  // the one beside the page.
  head += Meta("property", "og:image", site.empty() ? "cover.png" : site + issue.name + "/cover.png");
  // The size is written by hand here and again in ShelfEntry's img; a cover of another size needs
  // both changed.
  head += Meta("property", "og:image:width", "720");
  head += Meta("property", "og:image:height", "400");
  head += Meta("property", "og:image:alt", "The cover of " + issue.ShownTitle());
  // Left out without the site's address, since no relative one is put in its place. The join
  // relies on site_url ending in "/".
  if (!site.empty()) head += Meta("property", "og:url", site + issue.name + "/");
  head += Meta("name", "twitter:card", "summary_large_image");
  head += "\n<link rel=\"alternate\" type=\"application/atom+xml\" title=\"" + HtmlEscaped(shelf_title) +
          "\" href=\"../feed.xml\">";
  return head;
}

}  // namespace tools::web
