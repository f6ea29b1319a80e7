#include "tools/common/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tools::common {

namespace {

// The file an open descriptor reads, with every link resolved.
std::string OpenedPath(int fd, const std::string& path) {
  char target[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  // readlink adds no terminating zero, so the string is built from the length it returns.
  const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
  if (n > 0) return std::string(target, static_cast<std::size_t>(n));
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? resolved : "";
}

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Compares text only, so both paths must be resolved already. The slash behind the prefix matters:
// without it, folder "/a/b" would take in "/a/bc/x".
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
      // A write that returns 0 sets no errno, and the callers report that value.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// A regular file of at most most_bytes (what, in the reason, it is: "a
// source"), opened for reading without waiting for a writer; -1 with the
// reason in error.
int OpenRegularFile(const std::string& path, std::size_t most_bytes, const char* what, std::string& error) {
  // Without waiting: a pipe with no writer would hold the open for ever.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  const auto fail = [&](std::string why) {
    error = std::move(why);
    close(fd);
    return -1;
  };
  struct stat info {};
  if (fstat(fd, &info) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return fail(std::strerror(EISDIR));
  if (!S_ISREG(info.st_mode)) return fail("not a regular file (a device, a pipe or a socket)");
  if (static_cast<std::uintmax_t>(info.st_size) > most_bytes)
    return fail(std::to_string(info.st_size) + " bytes; " + what + " holds at most " +
                std::to_string(most_bytes >> 20) + " MiB");
  return fd;
}

// Every byte of an open file, which it closes: at most most_bytes, however
// much it grows while it is read.
bool ReadWhole(int fd, std::size_t most_bytes, const char* what, std::string& bytes, std::string& error) {
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > most_bytes) {
      error = "more than " + std::to_string(most_bytes >> 20) + " MiB; " + what + " holds at most that";
      close(fd);
      return false;
    }
  }
  close(fd);
  bytes = std::move(text);
  return true;
}

}  // namespace

bool ReadSourceFile(const std::string& path, SourcePlace place, std::string& bytes, std::string& error) {
  const int fd = OpenRegularFile(path, kMostSourceBytes, "a source", error);
  if (fd < 0) return false;
  const auto fail = [&](std::string why) {
    error = std::move(why);
    close(fd);
    return false;
  };
  if (place == SourcePlace::kInItsFolder) {
    char folder[PATH_MAX];
    const std::string opened = OpenedPath(fd, path);
    if (realpath(FolderOf(path).c_str(), folder) == nullptr) return fail(std::strerror(errno));
    if (!Within(opened, folder))
      return fail("a link that leads out of its folder, to " + opened +
                  "; an included file stands beside the file that includes it");
  }
  return ReadWhole(fd, kMostSourceBytes, "a source", bytes, error);
}

int OpenMagazineFile(const std::string& path, std::string& error) {
  const int fd = OpenRegularFile(path, kMostMagazineBytes, "a magazine file", error);
  // Read as a file is read: each read waits for its bytes.
  if (fd >= 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = std::strerror(errno);
    close(fd);
    return -1;
  }
  return fd;
}

bool ReadMagazineFile(const std::string& path, std::string& bytes, std::string& error) {
  const int fd = OpenRegularFile(path, kMostMagazineBytes, "a magazine file", error);
  return fd >= 0 && ReadWhole(fd, kMostMagazineBytes, "a magazine file", bytes, error);
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
  struct stat target {};
  if (stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
    error = S_ISDIR(target.st_mode) ? std::strerror(EISDIR)
                                    : "not a regular file (a device, a pipe or a socket); only a file is "
                                      "replaced, and nothing is written";
    return false;
  }
  int error_number = 0;
  std::string temp_path = path + ".XXXXXX";
  const int fd = mkstemp(temp_path.data());
  if (fd < 0) {
    error = std::strerror(errno);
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
  if (!ok) {
    unlink(temp_path.c_str());
    error = std::strerror(error_number);
  }
  return ok;
}

bool WriteNewFile(const std::string& path, const std::string& bytes, int& error_number) {
  // O_EXCL fails where the name exists, even as a link, so the unlink below only follows a create
  // by this call.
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
