#include "tools/common/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tools::common {

namespace {

// The file an open descriptor reads, with every link resolved.
std::string OpenedPath(int fd, const std::string& path) {
  char target[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
  if (n > 0) return std::string(target, static_cast<std::size_t>(n));
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? resolved : "";
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool Within(const std::string& file, const std::string& folder) {
  if (folder == "/") return true;
  return file.size() > folder.size() + 1 && file.compare(0, folder.size(), folder) == 0 &&
         file[folder.size()] == '/';
}

// All of the bytes, however many writes that takes; false with errno set
// (ENOSPC where the disk took nothing more).
bool WriteWhole(int fd, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool ReadSourceFile(const std::string& path, SourcePlace place, std::string& bytes, std::string& error) {
  // Without waiting: a pipe with no writer would hold the open for ever.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const auto fail = [&](std::string why) {
    error = std::move(why);
    close(fd);
    return false;
  };
  struct stat info {};
  if (fstat(fd, &info) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return fail(std::strerror(EISDIR));
  if (!S_ISREG(info.st_mode)) return fail("not a regular file (a device, a pipe or a socket)");
  if (static_cast<std::size_t>(info.st_size) > kMostSourceBytes)
    return fail(std::to_string(info.st_size) + " bytes; a source holds at most " +
                std::to_string(kMostSourceBytes >> 20) + " MiB");
  if (place == SourcePlace::kInItsFolder) {
    char folder[PATH_MAX];
    const std::string opened = OpenedPath(fd, path);
    if (realpath(FolderOf(path).c_str(), folder) == nullptr) return fail(std::strerror(errno));
    if (!Within(opened, folder))
      return fail("a link that leads out of its folder, to " + opened +
                  "; an included file stands beside the file that includes it");
  }
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // A file that grows while it is read is held to the limit all the same.
    if (text.size() > kMostSourceBytes)
      return fail("more than " + std::to_string(kMostSourceBytes >> 20) +
                  " MiB; a source holds at most that");
  }
  close(fd);
  bytes = std::move(text);
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, int& error_number) {
  std::string temp_path = path + ".XXXXXX";
  const int fd = mkstemp(temp_path.data());
  if (fd < 0) {
    error_number = errno;
    return false;
  }
  // mkstemp makes the file private; give it the mode a plain create would.
  const mode_t mask = umask(0);
  umask(mask);
  bool ok = fchmod(fd, 0666 & ~mask) == 0 && WriteWhole(fd, bytes);
  if (ok) ok = fsync(fd) == 0;
  if (!ok) error_number = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error_number = errno;
  }
  if (ok && std::rename(temp_path.c_str(), path.c_str()) != 0) {
    ok = false;
    error_number = errno;
  }
  if (!ok) unlink(temp_path.c_str());
  return ok;
}

bool WriteNewFile(const std::string& path, const std::string& bytes, int& error_number) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    error_number = errno;
    return false;
  }
  bool ok = WriteWhole(fd, bytes);
  if (!ok) error_number = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error_number = errno;
  }
  if (!ok) unlink(path.c_str());
  return ok;
}

}  // namespace tools::common
