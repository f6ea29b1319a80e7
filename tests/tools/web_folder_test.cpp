// trimel-web's folder: the page's files and the issue, index.html with the
// title, and nothing of anybody else's overwritten.
#include "tools/web/web_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  // Binary, so that the \r\n line ends of an issue arrive unchanged. A file that cannot be opened
  // reads as an empty string, which fails the comparisons with expected contents.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // next call reads it. An existing file is replaced.
  std::ofstream(file, std::ios::binary) << text;
}

// Gives every test a small built page and a valid issue in a scratch folder. gtest makes a new
// fixture object for each test, so what one test writes through its members is not carried over in
// them.
class WebFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = root_ / "page";
    Write(page_ / "trimel.wasm", "wasm");
    Write(page_ / "trimel.js", "js");
    Write(page_ / "tunes" / "tune-0.json", "{}");
    // The title comes first in the template and the mark after it; the check that the title is
    // found at position 0 relies on this order.
    Write(page_ / "index.html.in", std::string("<title>@TITLE@</title>") +
                                       std::string(tools::web::kGeneratorMark) + "<h1>@TITLE@</h1>");
    issue_ = root_ / "harbour.dat";
    // Both sections are needed: an issue lacking either one is refused, as the last test shows.
    Write(issue_, "=Cover=\r\nhello\r\n=End=\r\n=Menu=\r\nmenu\r\n=End=\r\n");
  }
  scratch::Folder scratch_{"trimel-web-folder"};
  // Must stay below scratch_: members are initialised in the order of declaration, and this one
  // reads scratch_.
  const fs::path root_ = scratch_.path();
  fs::path page_, issue_;
};

// The file's name without its extension is the title, except for trimel.dat, which is the same for
// every issue and gives way to its folder's name. The bare root has neither and falls back to
// "trimel".
TEST(WebTitleTest, TheTitleIsTheIssuesNameOrItsFolders) {
  EXPECT_EQ(tools::web::TitleFor("/srv/issues/harbour.dat"), "harbour");
  EXPECT_EQ(tools::web::TitleFor("issues/phosphor9.dat"), "phosphor9");
  EXPECT_EQ(tools::web::TitleFor("/srv/issues/winter-2026/trimel.dat"), "winter-2026");
  EXPECT_EQ(tools::web::TitleFor("/"), "trimel");
}

TEST(WebTitleTest, TheTitleIsEscapedWhereverThePageNamesIt) {
  // The ampersand must not be escaped after the others: "<" would become "&lt;" and then
  // "&amp;lt;".
  EXPECT_EQ(tools::web::IndexPage("<title>@TITLE@</title><h1>@TITLE@</h1>", "Tom & \"Jerry\" <3"),
            "<title>Tom &amp; &quot;Jerry&quot; &lt;3</title><h1>Tom &amp; &quot;Jerry&quot; &lt;3</h1>");
}

TEST_F(WebFolderTest, WritesThePageTheIssueAndTheTitleAndWritesItAgain) {
  const fs::path out = root_ / "site" / "harbour";
  // The second round writes over the first one's result, so the tool has to accept a folder it
  // wrote itself.
  for (int round = 0; round < 2; ++round) {
    const tools::web::FolderResult result = tools::web::WriteWebFolder(page_, issue_, "The Harbour", out);
    ASSERT_TRUE(result.ok) << result.error;
    // trimel.wasm, trimel.js, tunes/tune-0.json, index.html and trimel.dat. The template
    // index.html.in is used but not copied.
    EXPECT_EQ(result.files, 5);
  }
  EXPECT_EQ(Read(out / "trimel.wasm"), "wasm");
  EXPECT_EQ(Read(out / "tunes" / "tune-0.json"), "{}");
  // The issue was harbour.dat; in the folder it is called trimel.dat whatever its own name.
  EXPECT_EQ(Read(out / "trimel.dat"), Read(issue_));
  EXPECT_FALSE(fs::exists(out / "index.html.in"));
  EXPECT_EQ(Read(out / "index.html").find("<title>The Harbour</title>"), 0u);
}

TEST_F(WebFolderTest, AFolderHoldingTrimelDatIsAnIssueToo) {
  // Both sections are empty here, and that is enough: they have to be present, not filled.
  Write(root_ / "winter" / "trimel.dat", "=Cover=\r\n=End=\r\n=Menu=\r\n=End=\r\n");
  const tools::web::FolderResult result =
      tools::web::WriteWebFolder(page_, root_ / "winter", "winter", root_ / "out");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(Read(root_ / "out" / "trimel.dat"), "=Cover=\r\n=End=\r\n=Menu=\r\n=End=\r\n");
}

TEST_F(WebFolderTest, RefusesWhatIsNotAnIssueAPageOrItsOwnFolder) {
  // Somebody's own site: left as it was.
  Write(root_ / "theirs" / "index.html", "<p>my site</p>");
  tools::web::FolderResult result = tools::web::WriteWebFolder(page_, issue_, "x", root_ / "theirs");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("is not a page that trimel-web wrote"), std::string::npos) << result.error;
  EXPECT_EQ(Read(root_ / "theirs" / "index.html"), "<p>my site</p>");
  // Shows that the refusal comes before the first file is copied, not halfway through.
  EXPECT_FALSE(fs::exists(root_ / "theirs" / "trimel.wasm"));
  // A folder of other files and no page at all (a home folder, /etc), also through a link.
  Write(root_ / "home" / "notes.txt", "mine");
  fs::create_directory_symlink(root_ / "home", root_ / "link");
  for (const char* name : {"home", "link"}) {
    result = tools::web::WriteWebFolder(page_, issue_, "x", root_ / name);
    // A call that wrongly succeeded would lack this text in its error, so the search also catches
    // that.
    EXPECT_NE(result.error.find("holds files of its own"), std::string::npos) << name << ": " << result.error;
  }
  EXPECT_FALSE(fs::exists(root_ / "home" / "index.html"));
  EXPECT_FALSE(fs::exists(root_ / "home" / "trimel.dat"));
  // A FIFO would be read without end.
  ASSERT_EQ(mkfifo((root_ / "fifo.dat").c_str(), 0600), 0);
  result = tools::web::WriteWebFolder(page_, root_ / "fifo.dat", "x", root_ / "out");
  EXPECT_NE(result.error.find("not a regular file"), std::string::npos) << result.error;
  result = tools::web::WriteWebFolder(page_, root_ / "missing.dat", "x", root_ / "out");
  EXPECT_NE(result.error.find("No such file"), std::string::npos) << result.error;
  // No page built.
  result = tools::web::WriteWebFolder(root_ / "nowhere", issue_, "x", root_ / "out");
  EXPECT_NE(result.error.find("make web"), std::string::npos) << result.error;
  // Covers the three refusals above, which all name this folder: the inputs are checked before the
  // output folder is made.
  EXPECT_FALSE(fs::exists(root_ / "out"));
}

// Its own folder written again after a folder of the page was replaced by
// a link: the link is replaced by a folder, and nothing lands where it led.
TEST_F(WebFolderTest, AFolderLinkPlantedInItsOwnFolderIsReplacedNotFollowed) {
  const fs::path out = root_ / "site";
  ASSERT_TRUE(tools::web::WriteWebFolder(page_, issue_, "x", out).ok);
  // The real folder has to go first, because a link cannot be created under a name already taken.
  fs::remove_all(out / "tunes");
  fs::create_directory(root_ / "elsewhere");
  fs::create_directory_symlink(root_ / "elsewhere", out / "tunes");
  const tools::web::FolderResult result = tools::web::WriteWebFolder(page_, issue_, "x", out);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
  // is_symlink looks at the entry itself. Reading tune-0.json would succeed through a followed
  // link too, so it proves nothing without this line and the one before.
  EXPECT_FALSE(fs::is_symlink(out / "tunes"));
  EXPECT_EQ(Read(out / "tunes" / "tune-0.json"), "{}");
}

// What the reader cannot show is not published: no cover or no menu screen
// (a file of no section at all shows black).
TEST_F(WebFolderTest, AnIssueWithoutItsCoverOrMenuScreenIsRefused) {
  // The first issue lacks both sections, and it is the cover that must be named.
  const struct {
    const char* issue;
    const char* told;
  } cases[] = {
      {"just text\r\n", "no section \"=Cover=\" for the cover"},
      {"=Menu=\r\nm\r\n=End=\r\n", "no section \"=Cover=\" for the cover"},
      {"=Cover=\r\nc\r\n=End=\r\n", "no section \"=Menu=\" for the menu screen"},
  };
  for (const auto& c : cases) {
    Write(root_ / "bad.dat", c.issue);
    const tools::web::FolderResult result =
        tools::web::WriteWebFolder(page_, root_ / "bad.dat", "x", root_ / "out");
    EXPECT_FALSE(result.ok) << c.issue;
    EXPECT_NE(result.error.find(c.told), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("the reader cannot show this issue"), std::string::npos) << result.error;
    // Also keeps the cases apart: with no folder left behind, the next one starts from the same
    // state.
    EXPECT_FALSE(fs::exists(root_ / "out"));
  }
}

}  // namespace
