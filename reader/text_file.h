// The program's own text files: CR line ends (an LF right behind belongs to
// them), a lone LF is text, Ctrl-Z ends the text, lines cut at 255. Over
// POSIX descriptors with a buffer of its own. Every operation yields a PC
// result code, 0 on success; the caller tests it at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/line_scanner.h"
#include "content/line_skipper.h"

namespace reader {

using content::Line;

// The PC result codes that the host's errors map onto.
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kDiskReadError = 100;
inline constexpr int kDiskWriteError = 101;

// The code for a host errno of an open, create, write, close or delete.
int ResultCodeFor(int host_errno);

class TextFile {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();  // releases the descriptor; writes nothing out

  // Opens for reading at the first character; an open handle is closed first.
  // The name may be a symbolic link; what it opens must be a regular file.
  int OpenRead(std::string_view name);
  // Creates the file empty (or empties it) and opens it for writing; an open
  // handle is closed first. Denied (5), before anything is changed, when the
  // name is a symbolic link, a folder, a FIFO or a device, has a second name
  // (a hard link), or is the file that apart_from has open.
  int Create(std::string_view name, const TextFile* apart_from = nullptr);
  // True when no character is left or the next one is a Ctrl-Z.
  int AtEnd(bool& at_end);
  // Reads one line (cut at 255; the rest of it skipped). At the end of the
  // text: an empty line, no failure.
  int ReadLine(Line& line);
  // Passes over the rest of the line and its line end; never over a Ctrl-Z.
  int SkipLine();
  // Passes over count lines as count calls of SkipLine would, counting line
  // ends a buffer at a time without copying; skipped receives how many of
  // them began before the end of the text (count, or fewer).
  int SkipLines(std::int32_t count, std::int32_t& skipped);
  // The bytes of a file just opened for reading as far as one buffer holds
  // them (kBufferSize at most), without passing over them: a look at its start.
  int PeekStart(std::string_view& bytes);
  // The line's characters, then CR LF; may stay in the buffer until Flush.
  int WriteLine(std::string_view line);
  // Writes out what is held for a handle open for writing; nothing to do
  // for one open for reading.
  int Flush();
  // Flushes a handle open for writing, then releases it. A closed handle
  // stays closed.
  int Close();

  bool IsOpen() const { return fd_ >= 0; }

 private:
  enum class Mode { kClosed, kRead, kWrite };
  int Open(std::string_view name, Mode mode, const TextFile* apart_from);
  static int Refuse(int fd, Mode mode, const TextFile* apart_from);
  int Fill();  // next buffer of a file open for reading
  template <typename Scanner>
  int Scan(Scanner& scanner);  // feeds the scanner buffers until it is done
  int Put(std::string_view bytes);
  int FlushBuffer();

  int fd_ = -1;
  Mode mode_ = Mode::kClosed;
  std::vector<char> buffer_{};  // read-ahead or write-behind, kBufferSize once opened
  std::size_t pos_ = 0;         // next byte of buffer_ to read
  std::size_t len_ = 0;         // bytes valid in buffer_
  bool eof_ = false;            // the descriptor has no more bytes
};

// Removes the named file.
int DeleteFile(std::string_view name);

// A result code that is not 0 ends the program with the run-time error
// report, naming the site (what was being done, to which file).
void Check(int code, std::string_view site);
// The same with the site "<operation>, <doing> <file>", put together only
// when it is needed.
void Check(int code, std::string_view operation, std::string_view doing, std::string_view file);

}  // namespace reader
