// What trimel-web's shelf says of its issues: names safe in a URL, the
// shelf's order and what its page says of it, the search index's lines as
// the reader shows them, the cover's first words, and the feed's text
// escaped and its ids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/web/atom_feed.h"
#include "tools/web/issue_facts.h"
#include "tools/web/issue_text.h"
#include "tools/web/search_index.h"
#include "tools/web/shelf_page.h"

namespace {

// A magazine file of these lines, CR LF as the packer writes them.
std::string Magazine(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

tools::web::IssueFacts Issue(const std::string& name, const std::vector<std::string>& lines) {
  return tools::web::FactsOf(name + ".dat", name, Magazine(lines), 0);
}

TEST(ShelfNames, AnIssuesFolderNameIsSafeInAUrl) {
  const struct {
    const char* file_title;
    const char* name;
  } cases[] = {
      {"phosphor-9", "phosphor-9"},
      {"Winter Issue (2026)", "Winter-Issue-2026"},
      {"../../etc", "etc"},
      {".hidden", "hidden"},
      {"caf\xc3\xa9", "caf"},
      {"???", "issue"},
      {"", "issue"},
      {"a.b_c", "a.b_c"},
  };
  for (const auto& c : cases) EXPECT_EQ(tools::web::UrlSafeName(c.file_title), c.name) << c.file_title;
  EXPECT_EQ(tools::web::UrlSafeName(std::string(200, 'x')).size(), 64u);
}

TEST(ShelfNames, EveryIssueGetsANameOfItsOwnNoneTheSitesFiles) {
  std::vector<tools::web::IssueFacts> issues(4);
  for (tools::web::IssueFacts& issue : issues) issue.name = "x";
  issues[3].name = "feed.xml";
  tools::web::MakeNamesDistinct(issues, {"index.html", "feed.xml", "search.json"});
  EXPECT_EQ(issues[0].name, "x");
  EXPECT_EQ(issues[1].name, "x-2");
  EXPECT_EQ(issues[2].name, "x-3");
  EXPECT_EQ(issues[3].name, "feed.xml-2");
}

TEST(ShelfOrder, NewestFirstByTheAboutSectionTheRestAsNamed) {
  std::vector<tools::web::IssueFacts> issues = {
      Issue("plain-a", {}),
      Issue("may", {"=About=", "Number: 1", "Date: 2026-05", "=End="}),
      Issue("plain-b", {}),
      Issue("nov", {"=About=", "Title: Winter", "Number: 2", "Date: 2026-11", "Summary: Boats.", "=End="}),
  };
  for (std::size_t i = 0; i < issues.size(); ++i) issues[i].named_at = i;
  tools::web::SortNewestFirst(issues);
  std::vector<std::string> order;
  for (const tools::web::IssueFacts& issue : issues) order.push_back(issue.name);
  EXPECT_EQ(order, (std::vector<std::string>{"nov", "may", "plain-a", "plain-b"}));
  EXPECT_EQ(issues[0].ShownTitle(), "Winter");
  EXPECT_EQ(issues[0].date, "2026-11");
  EXPECT_EQ(issues[0].number, "2");
  EXPECT_EQ(issues[0].summary, "Boats.");
  // Without an About section, the file's name and nothing made up.
  EXPECT_EQ(issues[2].ShownTitle(), "plain-a");
  EXPECT_EQ(issues[2].date, "");
  EXPECT_EQ(issues[2].number, "");

  // The page says the order it keeps: the one named where none gives a date or number.
  const auto heading = [](const std::vector<tools::web::IssueFacts>& shelf) {
    const std::string page = tools::web::ShelfPage(shelf, "Shelf", {});
    const std::size_t start = page.find("<h2 class=\"quiet\">");
    return start == std::string::npos ? page : page.substr(start, page.find("</h2>", start) - start);
  };
  EXPECT_EQ(heading(issues), "<h2 class=\"quiet\">Issues, newest first");
  EXPECT_EQ(heading({issues[2], issues[3]}), "<h2 class=\"quiet\">Issues, in the publisher's order");
}

TEST(ShelfText, TheIndexHoldsEachArticlesLinesAsTheReaderShowsThem) {
  // A contents menu of one article and QUIT; the article's lines: a word
  // cut by a colour code, CP437 letters and a block, a drawing, an "@" as
  // text, a quote and a backslash; then lines outside any section.
  const tools::web::IssueFacts issue =
      Issue("harbour",
            {"=Contents=", "The Harbour|=Harbour=", "QUIT|", "=End=", "=Harbour=", "@X0Bzanzi@X0Ebar quux   ",
             "caf\x82 \xdb", "\xdb\xdb\xb1\xb1", "mail@home \"q\" \\", "=End=", "outside"});
  ASSERT_EQ(issue.articles.size(), 1u);
  EXPECT_EQ(issue.articles[0].title, "The Harbour");
  const std::string index = tools::web::SearchIndex({issue});
  EXPECT_NE(index.find(R"({"issue":0,"key":"Harbour","title":"The Harbour","lines":["zanzibar quux",)"
                       "\"caf\xc3\xa9 \xe2\x96\x88\",\"\",\"mail@home \\\"q\\\" \\\\\"]}"),
            std::string::npos)
      << index;
  EXPECT_EQ(index.find("outside"), std::string::npos);
}

TEST(ShelfText, TheCoversFirstWordsAreItsWordsNotItsPictures) {
  const std::vector<std::string> lines = tools::web::MagazineLines(
      Magazine({"=Cover=", "\xdb\xdb\xdb  @X0FTHE HARBOUR \xdb", "  issue 1, a magazine", "=End="}));
  EXPECT_EQ(tools::web::CoverWords(lines, 100), "THE HARBOUR issue 1, a magazine");
  EXPECT_EQ(tools::web::CoverWords(lines, 12), "THE HARBOUR");
  EXPECT_EQ(
      tools::web::CoverWords(tools::web::MagazineLines(Magazine({"=Cover=", "\xdb\xb1", "=End="})), 100), "");
}

TEST(ShelfFeed, TitlesAreEscapedAndIdsAreTheSitesOrStableUrns) {
  std::vector<tools::web::IssueFacts> issues = {
      Issue("a", {"=About=", "Title: Tom & <Jerry>", "Date: 2026-11-03", "=End="})};
  const std::string relative = tools::web::AtomFeed(issues, "Shelf \"1\"", "");
  EXPECT_NE(relative.find("<title>Tom &amp; &lt;Jerry&gt;</title>"), std::string::npos);
  EXPECT_NE(relative.find("<updated>2026-11-03T00:00:00Z</updated>"), std::string::npos);
  EXPECT_NE(relative.find("<link rel=\"alternate\" type=\"text/html\" href=\"a/\"/>"), std::string::npos);
  EXPECT_NE(relative.find("<id>urn:uuid:"), std::string::npos);
  EXPECT_EQ(relative, tools::web::AtomFeed(issues, "Shelf \"1\"", ""));  // the same ids on every run
  const std::string absolute = tools::web::AtomFeed(issues, "Shelf", "https://example.org/mag/");
  EXPECT_NE(absolute.find("<id>https://example.org/mag/a/</id>"), std::string::npos);
  EXPECT_NE(absolute.find("href=\"https://example.org/mag/feed.xml\""), std::string::npos);
  EXPECT_EQ(tools::web::AtomTime(0), "1970-01-01T00:00:00Z");
}

}  // namespace
