/*
 * Gives the reader tests a directory of their own, a console in memory and a view of the process's
 * open files. The fixtures set up from the outside in and tear down in reverse, because current
 * directory, console backend, saved palette and section files are shared by the whole process. The
 * descriptor helpers read /proc and so need Linux.
 */
#include "test_support.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "effects/palette_fader.h"
#include "platform/console/console.h"
#include "reader/magazine.h"

namespace content_test {

void InTempDir::SetUp() {
  previous_dir_ = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
}

// A test that ended in a run-time error can leave the shared section files open, and the next test
// would inherit them. The results are dropped, as there may be nothing to close.
void InTempDir::TearDown() {
  (void)reader::Magazine().MagazineFile.Close();
  (void)reader::Magazine().TempSectionFile.Close();
  std::filesystem::current_path(previous_dir_);
}

void WithConsole::SetUp() {
  InTempDir::SetUp();
  platform::UseConsoleBackend(&mem);
  // The saved palette outlives a test, so one test's fade would otherwise reach into the next.
  effects::ResetSavedPalette();
}

void WithConsole::TearDown() {
  // The backend is a member of the fixture and must be detached before the fixture is destroyed.
  platform::UseConsoleBackend(nullptr);
  InTempDir::TearDown();
}

void WriteBytes(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failure here leaves only this function; the calling test runs on.
  ASSERT_TRUE(out.good()) << name;
}

std::string ReadBytes(const std::string& name) {
  // A file that cannot be opened gives an empty string, the same as an empty file.
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RowText(int row) {
  std::string text;
  for (int column = 1; column <= platform::kColumns; ++column) {
    text += static_cast<char>(platform::Screen().At(column, row).glyph);
  }
  // On a blank row nothing is found, and npos + 1 is 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

FileSizeLimit::FileSizeLimit(std::size_t bytes) {
  EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &previous_), 0);
  rlimit now = previous_;
  // Without this the signal would end the process at the first write past the limit; ignored, it
  // lets the write fail with an error. Only the soft limit is lowered, so the destructor can raise
  // it again.
  previous_handler_ = ::signal(SIGXFSZ, SIG_IGN);
  now.rlim_cur = static_cast<rlim_t>(bytes);
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &now), 0);
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &previous_);
  ::signal(SIGXFSZ, previous_handler_);
}

int OpenDescriptors() {
  // The iterator's own descriptor is counted too, so only differences between two calls mean
  // anything.
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

namespace {

// The numbers of the process's descriptors on the file.
std::vector<std::string> DescriptorNumbers(const std::string& name) {
  std::vector<std::string> numbers;
  std::error_code error;
  // The links in /proc hold resolved absolute paths, so the name has to be resolved in the same
  // way to compare equal. A missing file gives an empty list.
  const std::filesystem::path file = std::filesystem::canonical(name, error);
  if (error) return numbers;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    if (std::filesystem::read_symlink(entry.path(), error) == file)
      numbers.push_back(entry.path().filename());
  }
  return numbers;
}

}  // namespace

bool HoldsOpen(const std::string& name) { return DescriptorsOn(name) > 0; }

int DescriptorsOn(const std::string& name) { return static_cast<int>(DescriptorNumbers(name).size()); }

std::optional<std::uint64_t> OpenFileOffset(const std::string& name) {
  const std::vector<std::string> fds = DescriptorNumbers(name);
  if (fds.empty()) return std::nullopt;
  std::ifstream info("/proc/self/fdinfo/" + fds.front());
  // Reads pairs of a label and a number until "pos:" comes up. A value that is not a number ends
  // the loop, and the result is then empty.
  for (std::string field; info >> field;) {
    std::uint64_t value = 0;
    if (info >> value && field == "pos:") return value;
  }
  return std::nullopt;
}

}  // namespace content_test
