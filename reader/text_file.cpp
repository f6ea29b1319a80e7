#include "reader/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/console/console.h"

namespace reader {
namespace {

using content::HasLine;
using content::kLineEnd;
using content::LineScanner;
using content::LineSkipper;

// A descriptor call, retried while a signal interrupts it.
template <typename Call>
auto Retry(Call call) {
  for (;;) {
    auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

}  // namespace

int ResultCodeFor(int host_errno) {
  switch (host_errno) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // past the file-size limit: no more room, as for a full disk
      return kDiskWriteError;
    default:  // EACCES, EPERM, EROFS, EISDIR, EEXIST, ETXTBSY and the rest
      return kAccessDenied;
  }
}

TextFile::~TextFile() {
  if (fd_ >= 0) ::close(fd_);
}

// What may be opened as a text file: a regular file, never a folder, a
// FIFO or a device (which would block, or never end, or be the keyboard).
// A file being created must also be one of its own: not reached through a
// symbolic link (O_NOFOLLOW refuses those), with no second name, and not
// the file that apart_from has open.
int TextFile::Refuse(int fd, Mode mode, const TextFile* apart_from) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return ResultCodeFor(errno);
  if (!S_ISREG(st.st_mode)) return kAccessDenied;
  if (mode == Mode::kWrite) {
    if (st.st_nlink > 1) return kAccessDenied;
    struct stat other {};
    if (apart_from != nullptr && apart_from->IsOpen() && ::fstat(apart_from->fd_, &other) == 0 &&
        other.st_dev == st.st_dev && other.st_ino == st.st_ino) {
      return kAccessDenied;
    }
  }
  return 0;
}

int TextFile::Open(std::string_view name, Mode mode, const TextFile* apart_from) {
  if (const int code = Close(); code != 0) return code;
  const std::string path(name);
  // Opened without blocking, so that a FIFO or a device cannot hold the
  // reader before it is refused; created without truncating, so that
  // nothing is lost before the checks.
  constexpr int kCommon = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const int flags = mode == Mode::kRead ? O_RDONLY | kCommon : O_WRONLY | O_CREAT | O_NOFOLLOW | kCommon;
  const int fd = Retry([&] { return ::open(path.c_str(), flags, 0666); });
  if (fd < 0) {
    // O_NOFOLLOW's answer when the name is a symbolic link.
    if (mode == Mode::kWrite && errno == ELOOP) return kAccessDenied;
    return ResultCodeFor(errno);
  }
  int code = Refuse(fd, mode, apart_from);
  if (code == 0 && mode == Mode::kWrite && Retry([&] { return ::ftruncate(fd, 0); }) != 0) {
    code = ResultCodeFor(errno);
  }
  if (code == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) code = ResultCodeFor(errno);
  if (code != 0) {
    ::close(fd);
    return code;
  }
  buffer_.resize(kBufferSize);
  fd_ = fd;
  mode_ = mode;
  pos_ = 0;
  len_ = 0;
  eof_ = false;
  return 0;
}

int TextFile::OpenRead(std::string_view name) { return Open(name, Mode::kRead, nullptr); }

int TextFile::Create(std::string_view name, const TextFile* apart_from) {
  return Open(name, Mode::kWrite, apart_from);
}

int TextFile::Fill() {
  pos_ = 0;
  len_ = 0;
  if (eof_) return 0;
  // A long text is read in many buffers; Ctrl-Break is not kept waiting.
  platform::console::CheckBreak();
  const ssize_t got = Retry([&] { return ::read(fd_, buffer_.data(), buffer_.size()); });
  if (got < 0) return kDiskReadError;
  if (got == 0) eof_ = true;
  len_ = static_cast<std::size_t>(got);
  return 0;
}

int TextFile::PeekStart(std::string_view& bytes) {
  bytes = {};
  if (mode_ != Mode::kRead) return kAccessDenied;
  if (pos_ == len_) {
    if (const int code = Fill(); code != 0) return code;
  }
  bytes = std::string_view(buffer_.data() + pos_, len_ - pos_);
  return 0;
}

int TextFile::AtEnd(bool& at_end) {
  at_end = true;
  if (mode_ != Mode::kRead) return kAccessDenied;
  if (pos_ == len_) {
    if (const int code = Fill(); code != 0) return code;
  }
  at_end = !HasLine(std::string_view(buffer_.data() + pos_, len_ - pos_));
  return 0;
}

template <typename Scanner>
int TextFile::Scan(Scanner& scanner) {
  if (mode_ != Mode::kRead) return kAccessDenied;
  while (!scanner.Done()) {
    if (pos_ == len_) {
      if (const int code = Fill(); code != 0) return code;
      if (len_ == 0) {
        scanner.EndOfFile();
        break;
      }
    }
    pos_ += scanner.Feed(std::string_view(buffer_.data() + pos_, len_ - pos_));
  }
  return 0;
}

int TextFile::ReadLine(Line& line) {
  line.clear();
  LineScanner scanner(&line);
  return Scan(scanner);
}

int TextFile::SkipLine() {
  LineScanner scanner(nullptr);
  return Scan(scanner);
}

int TextFile::SkipLines(std::int32_t count, std::int32_t& skipped) {
  LineSkipper skipper(count);
  const int code = Scan(skipper);
  skipped = skipper.skipped();
  return code;
}

int TextFile::Put(std::string_view bytes) {
  while (!bytes.empty()) {
    if (len_ == buffer_.size()) {
      if (const int code = FlushBuffer(); code != 0) return code;
    }
    const std::size_t n = std::min(bytes.size(), buffer_.size() - len_);
    std::memcpy(buffer_.data() + len_, bytes.data(), n);
    len_ += n;
    bytes.remove_prefix(n);
  }
  return 0;
}

int TextFile::WriteLine(std::string_view line) {
  if (mode_ != Mode::kWrite) return kAccessDenied;
  if (const int code = Put(line); code != 0) return code;
  return Put(kLineEnd);
}

int TextFile::FlushBuffer() {
  const std::size_t held = len_;
  len_ = 0;  // nothing is retried: what failed to go out is dropped
  if (held == 0) return 0;
  const ssize_t put = Retry([&] { return ::write(fd_, buffer_.data(), held); });
  if (put < 0) return ResultCodeFor(errno);
  // The disk stored fewer bytes than it was given: it is full.
  if (static_cast<std::size_t>(put) != held) return kDiskWriteError;
  return 0;
}

int TextFile::Flush() {
  switch (mode_) {
    case Mode::kWrite:
      return FlushBuffer();
    case Mode::kRead:
      return 0;
    case Mode::kClosed:
      break;
  }
  return kAccessDenied;
}

int TextFile::Close() {
  if (fd_ < 0) return 0;
  int code = mode_ == Mode::kWrite ? FlushBuffer() : 0;
  // The descriptor is gone after close() even when it reports an error.
  if (::close(fd_) != 0 && code == 0 && errno != EINTR) code = ResultCodeFor(errno);
  fd_ = -1;
  mode_ = Mode::kClosed;
  pos_ = 0;
  len_ = 0;
  eof_ = false;
  return code;
}

int DeleteFile(std::string_view name) {
  const std::string path(name);
  if (::unlink(path.c_str()) != 0) return ResultCodeFor(errno);
  return 0;
}

void Check(int code, std::string_view site) {
  if (code != 0) platform::console::RunError(code, site);
}

void Check(int code, std::string_view operation, std::string_view doing, std::string_view file) {
  if (code == 0) return;
  std::string site(operation);
  site += ", ";
  site += doing;
  site += ' ';
  site += file;
  platform::console::RunError(code, site);
}

}  // namespace reader
