#include "main/shelf_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "content/issue_about.h"
#include "content/magazine_file.h"

namespace trimel {
namespace {

// Names read from the folder at most: a folder of millions of entries is
// read no further.
constexpr std::size_t kMostNames = 100000;

std::string RealPath(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) == nullptr ? std::string() : std::string(real);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file to read for name in the folder: the entry itself when it is a
// regular file, the file a link leads to when that is a regular file in
// the same folder; else nothing.
std::optional<std::string> ListedFile(int folder_fd, const std::string& real_folder,
                                      const std::string& name) {
  struct stat info {};
  if (fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  if (S_ISREG(info.st_mode)) return real_folder + "/" + name;
  if (!S_ISLNK(info.st_mode)) return std::nullopt;
  const std::string target = RealPath(real_folder + "/" + name);
  if (target.empty() || FolderOf(target) != real_folder) return std::nullopt;
  if (stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return target;
}

// The first bytes of a regular file, opened so that nothing can make the
// open wait (a FIFO put in its place) or lead elsewhere (a link put there).
std::optional<std::string> FirstBytes(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> bytes;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    bytes.emplace(content::kAboutWindow, '\0');
    std::size_t got = 0;
    while (got < bytes->size()) {
      const ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes->resize(got);
  }
  close(fd);
  return bytes;
}

}  // namespace

bool IsShelfFolder(const std::string& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  const std::string magazine = folder + "/" + std::string(content::kMagazineFileName);
  return lstat(magazine.c_str(), &info) != 0 && errno == ENOENT;
}

ShelfFolder ReadShelfFolder(const std::string& folder) {
  ShelfFolder shelf;
  shelf.path = folder;
  const std::string real_folder = RealPath(folder);
  const int folder_fd =
      real_folder.empty() ? -1 : open(real_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = folder_fd < 0 ? nullptr : fdopendir(dup(folder_fd));
  if (listing == nullptr) {
    shelf.error = std::strerror(errno);
    if (folder_fd >= 0) close(folder_fd);
    return shelf;
  }
  std::vector<std::string> names;
  for (std::size_t read_names = 0; read_names < kMostNames; ++read_names) {
    const dirent* entry = readdir(listing);
    if (entry == nullptr) break;
    if (content::IsIssueFileName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  closedir(listing);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (shelf.issues.size() == content::kMostIssues) {
      ++shelf.unlisted;
      continue;
    }
    const std::optional<std::string> file = ListedFile(folder_fd, real_folder, name);
    const std::optional<std::string> start = file ? FirstBytes(*file) : std::nullopt;
    if (!start) continue;
    content::ShelfIssue issue{name, {}};
    if (const std::optional<content::AboutAtStart> about = content::FindAboutAtStart(*start))
      issue.about = content::ParseAbout(about->lines).about;
    shelf.issues.push_back(std::move(issue));
  }
  close(folder_fd);
  content::OrderShelf(shelf.issues);
  return shelf;
}

std::optional<std::string> ShelfIssuePath(const std::string& folder, const std::string& file_name) {
  const std::string real_folder = RealPath(folder);
  // A name of the folder's own, never a way out of it.
  if (real_folder.empty() || !content::IsIssueFileName(file_name) || file_name.find('/') != std::string::npos)
    return std::nullopt;
  const int folder_fd = open(real_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return std::nullopt;
  const std::optional<std::string> file = ListedFile(folder_fd, real_folder, file_name);
  close(folder_fd);
  return file;
}

}  // namespace trimel
