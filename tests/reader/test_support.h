// Shared fixtures of the content tests: a fresh current directory per test
// (the file names are fixed and relative) and the in-memory console.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/memory_backend.h"
#include "tests/support/scratch_folder.h"

namespace content_test {

// Runs each test in a directory of its own, made empty for it, and leaves
// the module's two handles closed afterwards.
class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::filesystem::path previous_dir_{};
  scratch::Folder dir_{"content-test"};
};

// The same with the memory console in use and the fader's reference
// forgotten, as at program start.
class WithConsole : public InTempDir {
 protected:
  void SetUp() override;
  void TearDown() override;
  platform::MemoryBackend mem{};
};

void WriteBytes(const std::string& name, std::string_view bytes);
std::string ReadBytes(const std::string& name);

// The glyphs of a screen row, with the blanks at its right end dropped.
std::string RowText(int row);
// Light grey on black, the colours every coded line ends in.
inline constexpr std::uint8_t kGreyOnBlack = 0x07;

// A file-size limit on this process while it lives (root is held to it as
// well), with SIGXFSZ ignored so that a write past it fails with EFBIG, as
// in the reader, rather than killing the test.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::size_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previous_handler_)(int) = nullptr;
};

// Descriptors the process holds, to see that none is left open.
int OpenDescriptors();
// Whether a descriptor of the process refers to the file, and how many do.
bool HoldsOpen(const std::string& name);
int DescriptorsOn(const std::string& name);
// How far into the file the process's descriptor on it stands, as the
// system shows it; nothing when no descriptor refers to the file.
std::optional<std::uint64_t> OpenFileOffset(const std::string& name);

}  // namespace content_test
