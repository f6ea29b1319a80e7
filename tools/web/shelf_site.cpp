/*
 * Writes a whole shelf site, reading first and writing after. WriteShelf loads the reader's files,
 * the tunes and every issue into memory, names the shared folders by their hash, sorts and names
 * the issues, and checks where they are to go. Then it writes the shared files, the issues'
 * folders, the search index, the feed and last the shelf page, so that a page comes after what it
 * points to. One Site goes through all the writing steps, holding the output path and the result;
 * a step that fails leaves its error there and returns false, which ends the run.
 */
#include "tools/web/shelf_site.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "tools/common/file_bytes.h"
#include "tools/shot/png_file.h"
#include "tools/shot/shot_scene.h"
#include "tools/web/atom_feed.h"
#include "tools/web/compressed_copies.h"
#include "tools/web/issue_facts.h"
#include "tools/web/search_index.h"
#include "tools/web/shelf_page.h"
#include "tools/web/site_hash.h"

namespace tools::web {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kTemplate = "index.html.in";
constexpr std::string_view kTunesFolder = "tunes";

struct SharedFile {
  std::string name{};
  std::string bytes{};
};

// The site as it is being written.
class Site {
 public:
  explicit Site(fs::path out) : out_(std::move(out)) {}

  // A folder of the site to write into: made where missing, never a link
  // (where one stands, the files would land wherever it leads).
  bool Folder(const fs::path& relative) {
    const fs::path folder = out_ / relative;
    std::error_code code;
    // The code is not asked here, since a missing folder is no failure: it comes back as not_found
    // and is made below. An entry that cannot be looked at has neither type and ends as "is not a
    // folder".
    const fs::file_status status = fs::symlink_status(folder, code);
    if (status.type() == fs::file_type::symlink)
      return Fail(folder.string() + " is a link; trimel-web writes no file through one");
    if (status.type() == fs::file_type::not_found) {
      // Makes one level only, so out_ itself must exist by now; WriteShelf creates it before the
      // first call.
      fs::create_directory(folder, code);
      if (code) return Fail(folder.string() + ": " + code.message());
    } else if (status.type() != fs::file_type::directory) {
      return Fail(folder.string() + " is not a folder");
    }
    return true;
  }

  // The file, replaced in one step (a link in its place is replaced, not
  // followed), and its compressed copies where it is text or the wasm.
  bool File(const fs::path& relative, std::string_view bytes) {
    // The plain file goes first and its copies after it, so a compressible file counts as three in
    // the result.
    if (!Write(out_ / relative, bytes)) return false;
    if (!IsCompressible(relative.filename().string())) return true;
    const std::optional<std::string> gz = Gzipped(bytes);
    const std::optional<std::string> br = Brotlied(bytes);
    if (!gz || !br) return Fail((out_ / relative).string() + ": not compressed");
    return Write(out_ / (relative.string() + ".gz"), *gz) && Write(out_ / (relative.string() + ".br"), *br);
  }

  // A shared file whose folder's name carries the hash of its content: one
  // already there of the same size is the same file.
  bool SharedFileOnce(const fs::path& relative, std::string_view bytes) {
    std::error_code code;
    const fs::path path = out_ / relative;
    // The size is asked only of a regular file. A missing file or a link is not whole and gets
    // written by File.
    bool whole = fs::symlink_status(path, code).type() == fs::file_type::regular &&
                 fs::file_size(path, code) == bytes.size();
    // File writes the plain file before its copies, so a run that stopped between them leaves one
    // without the other; the copies must be there too before the file is skipped.
    if (IsCompressible(relative.filename().string())) {
      whole = whole && fs::symlink_status(path.string() + ".gz", code).type() == fs::file_type::regular &&
              fs::symlink_status(path.string() + ".br", code).type() == fs::file_type::regular;
    }
    // A file that is kept adds nothing to the result's counts, which tell what this run wrote.
    return whole || File(relative, bytes);
  }

  // Returns false so that a step can store its error and stop in one return statement.
  bool Fail(std::string error) {
    result_.error = std::move(error);
    return false;
  }
  FolderResult& result() { return result_; }
  const fs::path& out() const { return out_; }

 private:
  // Counts a file only after it is written. WriteCover does not come through here and counts its
  // picture itself.
  bool Write(const fs::path& path, std::string_view bytes) {
    std::string error;
    if (!tools::common::WriteFileAtomically(path.string(), std::string(bytes), error))
      return Fail(path.string() + ": " + error);
    ++result_.files;
    result_.bytes += bytes.size();
    return true;
  }

  fs::path out_;
  FolderResult result_{};
};

bool ReadAll(const fs::path& path, std::string& bytes, std::string& error) {
  return tools::common::ReadSourceFile(path.string(), tools::common::SourcePlace::kAnywhere, bytes, error);
}

// The regular files of a folder, by name, read whole.
bool FilesOf(const fs::path& folder, std::vector<SharedFile>& files, std::string& error) {
  std::error_code code;
  // Adds to the vector without clearing it, so that WriteShelf can gather two folders in one.
  // Subfolders are passed over, and so is the template, which is filled in for each issue and not
  // copied.
  for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
    if (!it->is_regular_file(code) || it->path().filename() == kTemplate) continue;
    SharedFile file{it->path().filename().string(), {}};
    if (!ReadAll(it->path(), file.bytes, error)) return false;
    files.push_back(std::move(file));
  }
  if (code) {
    error = folder.string() + ": " + code.message();
    return false;
  }
  // A folder is listed in no fixed order, and HashOf depends on the order; sorting by name gives
  // the same files the same hash everywhere.
  std::sort(files.begin(), files.end(),
            [](const SharedFile& a, const SharedFile& b) { return a.name < b.name; });
  return true;
}

// The zero bytes and the size mark where each name and content ends. Without them a file "a"
// holding "bc" and a file "ab" holding "c" would both feed in "abc" and share a hash.
std::string HashOf(const std::vector<SharedFile>& files) {
  ContentHash hash;
  for (const SharedFile& file : files) {
    hash.Add(file.name);
    hash.Add(std::string(1, '\0'));
    hash.Add(std::to_string(file.bytes.size()));
    hash.Add(std::string(1, '\0'));
    hash.Add(file.bytes);
  }
  // Twelve of the sixteen digits, which is the upper 48 bits.
  return hash.Hex().substr(0, 12);
}

bool WriteShared(Site& site, const std::string& folder, const std::vector<SharedFile>& files) {
  if (!site.Folder(folder)) return false;
  for (const SharedFile& file : files)
    if (!site.SharedFileOnce(fs::path(folder) / file.name, file.bytes)) return false;
  return true;
}

// The issue's facts from its magazine file; its bytes kept for its folder.
bool ReadIssue(const std::string& issue, IssueFacts& facts, std::string& bytes, std::string& error) {
  const fs::path magazine = MagazineFileOf(issue);
  if (!ReadShowableIssue(issue, bytes, error)) return false;
  struct stat facts_of_file {};
  // The time is an extra: where stat fails it is 0, and the issue is still published from the
  // bytes already read.
  const std::int64_t modified = stat(magazine.c_str(), &facts_of_file) == 0 ? facts_of_file.st_mtime : 0;
  facts = FactsOf(magazine.string(), TitleFor(issue), bytes, modified);
  return true;
}

// The cover as our rasterizer draws it: what the reader shows first, its
// blinking cursor in the dark phase; caught shown, the cursor would stand
// in the still picture as a stray underline at its foot.
bool WriteCover(Site& site, const IssueFacts& issue) {
  tools::shot::Scene scene;
  scene.kind = tools::shot::Scene::Kind::kCover;
  scene.cursor_shown = false;
  const tools::shot::SceneResult drawn = tools::shot::RenderScene(scene, issue.source);
  if (!drawn.ok) return site.Fail(issue.source + ": the cover cannot be drawn: " + drawn.error);
  const fs::path path = site.out() / issue.name / "cover.png";
  // Beside the target, so that the rename stays within one file system and swaps the cover in one
  // step.
  const std::string part = path.string() + ".part";
  std::error_code code;
  fs::remove(part, code);  // made anew, never through a link left in its place
  std::string error;
  if (!tools::shot::WritePng(part, drawn.picture, tools::shot::PngShape{}, error)) return site.Fail(error);
  fs::rename(part, path, code);
  if (code) {
    fs::remove(part, code);
    return site.Fail(path.string() + ": " + code.message());
  }
  // The picture went past Site::File, so it is counted here and gets no compressed copies.
  ++site.result().files;
  site.result().bytes += fs::file_size(path, code);
  return true;
}

// An issue's folder may be written where it is new, empty or trimel-web's,
// and never through a link.
bool MayWriteIssue(Site& site, const IssueFacts& issue) {
  // Only looks and writes nothing, so it can be run for all issues before the first is written. A
  // folder not there yet passes; Site::Folder makes it later.
  const fs::path folder = site.out() / issue.name;
  std::error_code code;
  const fs::file_type type = fs::symlink_status(folder, code).type();
  if (type == fs::file_type::symlink)
    return site.Fail(folder.string() + " is a link; trimel-web writes no file through one");
  if (type == fs::file_type::not_found) return true;
  if (type != fs::file_type::directory) return site.Fail(folder.string() + " is not a folder");
  const std::string others = OthersFolder(folder.string());
  // OthersFolder gives an empty string for a folder that may be used, else the complaint, which
  // Fail stores while returning false.
  return others.empty() || site.Fail(others);
}

bool WriteIssue(Site& site, const IssueFacts& issue, std::string_view magazine,
                std::string_view page_template, const ShelfRequest& request, const SharedPlaces& shared) {
  if (!site.Folder(issue.name)) return false;
  PageParts parts;
  parts.head = IssueHead(issue, request.title, shared, request.site_url);
  parts.reader = "../" + shared.reader;
  // IndexPage escapes the title only and puts the other parts in as they are, so the shelf's title
  // must be escaped here. The issue's title below goes in plain for the same reason.
  parts.shelf = "<a class=\"shelf\" href=\"../\">" + HtmlEscaped(request.title) + "</a>";
  // The chain stops at the first failure, and the page comes last, after the magazine and the
  // cover it belongs to.
  return site.File(fs::path(issue.name) / "trimel.dat", magazine) && WriteCover(site, issue) &&
         site.File(fs::path(issue.name) / "index.html", IndexPage(page_template, issue.ShownTitle(), parts));
}

}  // namespace

FolderResult WriteShelf(const ShelfRequest& request) {
  Site site{fs::path(request.out_dir)};
  const fs::path page(request.page_dir);
  std::string error;
  std::string page_template;
  std::vector<SharedFile> reader;
  std::vector<SharedFile> tunes;
  std::error_code code;
  // The page folder and its shelf folder go into the one reader vector, so the shelf's own files
  // land in the reader's folder and a change to them changes its hash.
  if (!fs::is_regular_file(page / "trimel.wasm", code) || !ReadAll(page / kTemplate, page_template, error) ||
      !FilesOf(page, reader, error) || !FilesOf(page / kShelfFolder, reader, error) ||
      !FilesOf(page / kTunesFolder, tunes, error)) {
    site.Fail("no reader's page in " + request.page_dir + " (make web builds it)");
    return site.result();
  }
  std::sort(reader.begin(), reader.end(),
            [](const SharedFile& a, const SharedFile& b) { return a.name < b.name; });
  // Two hashes, so that new tunes leave the reader's folder name as it was. The "/" belongs to the
  // name because the pages join file names straight to it.
  const SharedPlaces shared{"_reader-" + HashOf(reader) + "/", "_tunes-" + HashOf(tunes) + "/"};

  std::vector<IssueFacts> issues(request.issues.size());
  std::vector<std::string> magazines(request.issues.size());
  for (std::size_t i = 0; i < issues.size(); ++i) {
    if (!ReadIssue(request.issues[i], issues[i], magazines[i], error)) {
      site.Fail(error);
      return site.result();
    }
  }
  // Set before the sort, because only issues is sorted and magazines keeps the order of the
  // request. If the third issue named comes out first, issues[0].named_at is 2 and magazines[2]
  // holds its bytes.
  for (std::size_t i = 0; i < issues.size(); ++i) issues[i].named_at = i;
  SortNewestFirst(issues);
  // These are the files at the site's top, where each issue's folder stands too, so no issue may
  // take their names. The names must be settled before the checks and the pages below, which use
  // them as folders and links.
  MakeNamesDistinct(issues, {"index.html", "feed.xml", "search.json"});

  if (fs::symlink_status(request.out_dir, code).type() == fs::file_type::symlink) {
    site.Fail(request.out_dir + " is a link; name the folder it leads to, or a new one");
    return site.result();
  }
  const std::string others = OthersFolder(request.out_dir);
  if (!others.empty()) {
    site.Fail(others);
    return site.result();
  }
  // Returns false for a folder that is already there, so the code is asked and not the return
  // value.
  fs::create_directories(request.out_dir, code);
  if (code) {
    site.Fail(request.out_dir + ": " + code.message());
    return site.result();
  }
  // Every issue's folder judged before anything is written.
  for (const IssueFacts& issue : issues)
    if (!MayWriteIssue(site, issue)) return site.result();
  // Written before the pages that name these folders. Folders from earlier hashes are left
  // standing, so pages that still point to them go on working.
  if (!WriteShared(site, shared.reader, reader) || !WriteShared(site, shared.tunes, tunes))
    return site.result();
  for (std::size_t i = 0; i < issues.size(); ++i) {
    if (!WriteIssue(site, issues[i], magazines[issues[i].named_at], page_template, request, shared))
      return site.result();
  }
  // The only place where ok is set: each of the three must be written, with the shelf page last.
  if (site.File("search.json", SearchIndex(issues)) &&
      site.File("feed.xml", AtomFeed(issues, request.title, request.site_url)) &&
      site.File("index.html", ShelfPage(issues, request.title, shared)))
    site.result().ok = true;
  return site.result();
}

}  // namespace tools::web
