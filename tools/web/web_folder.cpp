#include "tools/web/web_folder.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "content/menu_table.h"
#include "tools/check/magazine_check.h"
#include "tools/common/file_bytes.h"

namespace tools::web {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kTemplate = "index.html.in";
constexpr std::string_view kMagazineName = "trimel.dat";

// The issue's magazine file: the file named, or trimel.dat in the folder named.
fs::path MagazineFile(const std::string& issue) {
  std::error_code error;
  if (fs::is_directory(issue, error)) return fs::path(issue) / kMagazineName;
  return issue;
}

// What of the issue the reader cannot show at all: its cover or its menu
// screen missing (a file of no sections, say, shows black), as trimel-check
// finds it; empty when it shows.
std::string Unshowable(const std::string& magazine, std::string_view bytes) {
  for (const tools::check::Finding& finding : tools::check::CheckMagazine(bytes)) {
    if (finding.missing_key == content::kCoverKey || finding.missing_key == content::kMenuKey)
      return tools::check::FormatFinding(magazine, finding) +
             "; the reader cannot show this issue (trimel-check tells all it finds)";
  }
  return {};
}

// The folders from out down to folder (relative to out), made where they
// are missing; a link in the place of one is replaced by a folder, never
// followed, so that nothing is written where a link planted in out leads.
bool MakeFolders(const fs::path& out, const fs::path& folder, FolderResult& result) {
  fs::path at = out;
  std::error_code code;
  std::error_code missing;  // a part not there yet is no failure
  for (const fs::path& part : folder) {
    at /= part;
    if (fs::is_symlink(fs::symlink_status(at, missing))) fs::remove(at, code);
    if (!code && !fs::create_directory(at, code) && !code &&
        !fs::is_directory(fs::symlink_status(at, missing)))
      code = std::make_error_code(std::errc::not_a_directory);
    if (code) {
      result.error = at.string() + ": " + code.message();
      return false;
    }
  }
  return true;
}

// A copy beside the target renamed over it, so that the target is either
// the old file or the whole new one (a link in its place is replaced, not
// followed).
bool Copy(const fs::path& from, const fs::path& to, FolderResult& result) {
  const fs::path part = to.string() + ".part";
  std::error_code code;
  // Made anew, never through a link left in its place.
  fs::remove(part, code);
  fs::copy_file(from, part, fs::copy_options::none, code);
  if (!code) fs::rename(part, to, code);
  if (code) {
    result.error = to.string() + ": " + code.message();
    fs::remove(part, code);
    return false;
  }
  ++result.files;
  result.bytes += fs::file_size(to, code);
  return true;
}

// The page's files, from its folder, as paths relative to it.
bool PageFiles(const fs::path& page_dir, std::vector<fs::path>& files, std::string& error) {
  std::error_code code;
  for (fs::recursive_directory_iterator it(page_dir, code), end; !code && it != end; it.increment(code)) {
    if (it.depth() == 0 && it->path().filename() == kShelfFolder) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(code) && it->path().filename() != kTemplate)
      files.push_back(fs::relative(it->path(), page_dir, code));
  }
  if (code) error = page_dir.string() + ": " + code.message();
  return !code;
}

}  // namespace

std::string TitleFor(const std::string& issue) {
  std::error_code error;
  fs::path path = fs::absolute(issue, error).lexically_normal();
  if (!path.has_filename()) path = path.parent_path();
  if (!fs::is_directory(path, error) && path.filename() != kMagazineName) return path.stem().string();
  if (path.filename() == kMagazineName) path = path.parent_path();
  const std::string name = path.filename().string();
  return name.empty() ? "trimel" : name;
}

std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string IndexPage(std::string_view page_template, std::string_view title, const PageParts& parts) {
  const std::string escaped = HtmlEscaped(title);
  const std::pair<std::string_view, std::string_view> fills[] = {
      {"@TITLE@", escaped}, {"@HEAD@", parts.head}, {"@READER@", parts.reader}, {"@SHELF@", parts.shelf}};
  std::string page;
  for (std::size_t at = 0; at < page_template.size();) {
    const std::size_t found = page_template.find('@', at);
    page += page_template.substr(at, found - at);
    if (found == std::string_view::npos) break;
    at = found;
    bool filled = false;
    for (const auto& [mark, text] : fills) {
      if (page_template.substr(at, mark.size()) == mark) {
        page += text;
        at += mark.size();
        filled = true;
        break;
      }
    }
    if (!filled) {
      page += '@';
      ++at;
    }
  }
  return page;
}

std::string OthersFolder(const std::string& out_dir) {
  const fs::path out(out_dir);
  std::error_code code;
  std::string index;
  std::string error;
  // Only a new folder, an empty one or one that trimel-web wrote: the page's
  // files must never land among somebody else's (a home folder, /etc, a
  // link to one).
  if (fs::exists(out / "index.html", code)) {
    if (!tools::common::ReadSourceFile(out / "index.html", tools::common::SourcePlace::kAnywhere, index,
                                       error) ||
        index.find(kGeneratorMark) == std::string::npos)
      return (out / "index.html").string() + " is not a page that trimel-web wrote; name a new folder";
  } else if (fs::is_directory(out, code) && !fs::is_empty(out, code)) {
    return out_dir + " holds files of its own and no page that trimel-web wrote; name a new or empty folder";
  }
  return {};
}

fs::path MagazineFileOf(const std::string& issue) { return MagazineFile(issue); }

bool ReadShowableIssue(const std::string& issue, std::string& bytes, std::string& error) {
  // A FIFO or a device would be read without end; only a file is an issue,
  // of the size the packer holds one to, and one the reader can show.
  const fs::path magazine = MagazineFile(issue);
  if (!tools::common::ReadMagazineFile(magazine, bytes, error)) {
    error = magazine.string() + ": " + error;
    return false;
  }
  error = Unshowable(magazine, bytes);
  return error.empty();
}

FolderResult WriteWebFolder(const std::string& page_dir, const std::string& issue, std::string_view title,
                            const std::string& out_dir) {
  FolderResult result;
  const fs::path page(page_dir);
  const fs::path out(out_dir);
  std::error_code code;
  std::string page_template;
  std::string error;
  if (!fs::is_regular_file(page / "trimel.wasm", code) ||
      !tools::common::ReadSourceFile(page / kTemplate, tools::common::SourcePlace::kAnywhere, page_template,
                                     error)) {
    result.error = "no reader's page in " + page_dir + " (make web builds it)";
    return result;
  }
  std::string issue_bytes;
  if (!ReadShowableIssue(issue, issue_bytes, result.error)) return result;
  result.error = OthersFolder(out_dir);
  if (!result.error.empty()) return result;
  std::string index;
  std::vector<fs::path> files;
  if (!fs::create_directories(out, code) && code) {
    result.error = out_dir + ": " + code.message();
    return result;
  }
  if (!PageFiles(page, files, result.error)) return result;
  for (const fs::path& file : files) {
    if (!MakeFolders(out, file.parent_path(), result)) return result;
    if (!Copy(page / file, out / file, result)) return result;
  }
  // The bytes checked are the bytes published.
  if (!tools::common::WriteFileAtomically(out / kMagazineName, issue_bytes, error)) {
    result.error = (out / kMagazineName).string() + ": " + error;
    return result;
  }
  ++result.files;
  result.bytes += issue_bytes.size();
  index = IndexPage(page_template, title);
  if (!tools::common::WriteFileAtomically(out / "index.html", index, error)) {
    result.error = (out / "index.html").string() + ": " + error;
    return result;
  }
  ++result.files;
  result.bytes += index.size();
  result.ok = true;
  return result;
}

}  // namespace tools::web
