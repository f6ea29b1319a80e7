// The program's own text files: CR line ends (an LF right behind belongs to
// them), a lone LF is text, Ctrl-Z ends the text, lines cut at 255. Over
// POSIX descriptors with a buffer of its own. Every operation yields a PC
// result code, 0 on success; the caller tests it at once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// A line of 0 to 255 characters of 8 bits.
using Line = std::string;
inline constexpr std::size_t kMaxLineLength = 255;

class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();  // releases the descriptor; writes nothing out

  // Opens for reading at the first character; an open handle is closed first.
  int OpenRead(std::string_view name);
  // Creates the file empty (or truncates it) and opens it for writing.
  int Create(std::string_view name);
  // True when no character is left or the next one is a Ctrl-Z.
  int AtEnd(bool& at_end);
  // Reads one line (cut at 255; the rest of it skipped). At the end of the
  // text: an empty line, no failure.
  int ReadLine(Line& line);
  // Passes over the rest of the line and its line end; never over a Ctrl-Z.
  int SkipLine();
  // The line's characters, then CR LF; may stay in the buffer until Flush.
  int WriteLine(std::string_view line);
  int Flush();
  // Flushes a handle open for writing, then releases it.
  int Close();

  bool IsOpen() const { return fd_ >= 0; }

 private:
  enum class Mode { kClosed, kRead, kWrite };
  int Fill();                    // next buffer of a file open for reading
  int Peek(int& byte);           // next byte or -1 at the physical end
  int fd_ = -1;
  Mode mode_ = Mode::kClosed;
  std::vector<char> buffer_{};   // read-ahead or write-behind
  std::size_t pos_ = 0;          // next byte of buffer_ to read
  std::size_t len_ = 0;          // bytes valid in buffer_
  bool eof_ = false;             // the descriptor has no more bytes
};

// Removes the named file.
int DeleteFile(std::string_view name);

// A result code that is not 0 ends the program with the run-time error
// report, naming the site (what was being done, to which file).
void Check(int code, std::string_view site);

}  // namespace content
