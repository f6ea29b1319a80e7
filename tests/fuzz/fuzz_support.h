// What the fuzz targets share: a working folder of the process's own (the
// reader's file names are fixed and relative), a model of the reading rules
// written apart from the reader's, and a way to stop with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Makes a fresh folder under TMPDIR for this process, removed again when
// the process ends normally. Call once, from LLVMFuzzerInitialize. Since a
// crash input is written where the process stands, an -artifact_prefix of
// the starting folder is added when none is given.
void MakeOwnTempDir(int* argc, char*** argv);

// The process's folder is the current directory while one of these lives:
// one input's run. Paths that libFuzzer is given stay as they were meant.
class InOwnTempDir {
 public:
  InOwnTempDir();
  ~InOwnTempDir();
  InOwnTempDir(const InOwnTempDir&) = delete;
  InOwnTempDir& operator=(const InOwnTempDir&) = delete;
};

void WriteBytes(const std::string& name, std::string_view bytes);
std::string ReadBytes(const std::string& name);

// The lines of a text as the reader takes them: a CR ends a line and takes
// an LF right behind it along, a lone LF is text, a Ctrl-Z ends the text, a
// last line needs no line end, and a line keeps its first 255 characters.
std::vector<std::string> ModelLines(std::string_view bytes);

// Reports a broken invariant with the input's size and stops the process,
// so that libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(const std::string& what);

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
