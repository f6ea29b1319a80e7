// An issue as a web page: a folder of static files that any web server can
// serve, made from the reader's built page (the web build's page folder, or
// its installed copy) and the issue's magazine file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tools::web {

// The page's title for an issue: its file's name without the extension;
// for trimel.dat, the reader's own name for every issue, or a folder that
// holds one, the folder's name.
std::string TitleFor(const std::string& issue);

// Text safe inside an HTML element or a quoted attribute.
std::string HtmlEscaped(std::string_view text);

// What an issue's page on a shelf has beyond the page alone; all empty for
// a page alone.
struct PageParts {
  std::string head{};    // lines for its head, each behind a line end (@HEAD@)
  std::string reader{};  // where the reader's files are, relative to it (@READER@)
  std::string shelf{};   // the way back to the shelf, in front of the title (@SHELF@)
};

// The page's index.html: the template with every @TITLE@ replaced by the
// title, and @HEAD@, @READER@ and @SHELF@ by the parts.
std::string IndexPage(std::string_view page_template, std::string_view title, const PageParts& parts = {});

// The folder of the built page that holds the shelf's own files, which a
// page alone leaves out.
inline constexpr std::string_view kShelfFolder = "shelf";

// A page a web server may serve as it stands carries this mark; a folder
// whose index.html lacks it is somebody else's, and is left alone.
inline constexpr std::string_view kGeneratorMark = R"(<meta name="generator" content="trimel-web">)";

// Why trimel-web may not write into this folder (somebody else's), or
// empty where it may: a new folder, an empty one, or one that it wrote.
std::string OthersFolder(const std::string& out_dir);

// The magazine file of an ISSUE as named: the file, or trimel.dat in the
// folder named.
std::filesystem::path MagazineFileOf(const std::string& issue);

// Reads an ISSUE as trimel-web publishes it: its magazine file a regular
// file of at most the packer's limit, with a cover and a menu screen (else
// the reader shows nothing); false with the reason, naming the file.
bool ReadShowableIssue(const std::string& issue, std::string& bytes, std::string& error);

struct FolderResult {
  bool ok = false;
  std::string error{};  // what went wrong, naming the file
  int files = 0;
  std::uintmax_t bytes = 0;
};

// Writes out_dir (made if missing): the page's files, index.html with the
// title, and the issue as trimel.dat. The issue is a magazine file of any
// name or a folder that holds trimel.dat: a regular file of at most the
// packer's limit with a cover and a menu screen (else the reader shows
// nothing). Every file is replaced in one step, and a link in the place of
// one of the page's folders is replaced by a folder; a folder that holds an
// index.html of another's is refused.
FolderResult WriteWebFolder(const std::string& page_dir, const std::string& issue, std::string_view title,
                            const std::string& out_dir);

}  // namespace tools::web
