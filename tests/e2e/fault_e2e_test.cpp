// Real file faults met by the built reader: each ends the run at once with the
// run-time error report on the main screen, the failure's code as exit code,
// the terminal given back, the magazine file untouched and nothing outside
// the folder changed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "tests/e2e/reader.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMagazine = "trimel.dat";
constexpr const char* kTemp = "$$$$$$$$.$$$";

// What stands at a name, for a before-and-after comparison: a regular file's
// bytes (its size and times when it is too large to read), or the kind of
// thing it is.
std::optional<std::string> Contents(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode)) return "mode:" + std::to_string(st.st_mode);
  if (st.st_size > (1 << 20)) {
    return "large:" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_nsec) + ":" +
           std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
  }
  std::ifstream in(path, std::ios::binary);
  return "file:" + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::string> Contents(const TempDir& dir, const std::string& name) {
  return Contents(dir.File(name));
}

// Every name in a folder with what stands there.
std::map<std::string, std::optional<std::string>> Everything(const TempDir& dir) {
  std::map<std::string, std::optional<std::string>> all;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    all[entry.path().filename()] = Contents(entry.path());
  }
  return all;
}

// A folder beside the reader's, holding files of someone else's.
struct Outside {
  TempDir dir;
  Outside() { dir.Write("victim", "someone else's file\n"); }
};

struct Fault {
  const char* name;
  void (*prepare)(const TempDir& dir, const TempDir& outside);  // before the reader starts
  bool (*provoke)(Reader&);                                     // the way to the fault, once the reader runs
  const char* report;
  int exit_code;
  bool needs_root = false;  // making a device node
  SessionOptions options = {};
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

void Nothing(const TempDir&, const TempDir&) {}
bool AtStart(Reader&) { return true; }

void RemoveMagazine(const TempDir& dir, const TempDir& = TempDir()) { fs::remove(dir.File(kMagazine)); }
void MagazineAsDirectory(const TempDir& dir, const TempDir&) {
  RemoveMagazine(dir);
  fs::create_directory(dir.File(kMagazine));
}
void MagazineAsSymlinkLoop(const TempDir& dir, const TempDir&) {
  RemoveMagazine(dir);
  fs::create_symlink(kMagazine, dir.File(kMagazine));
}
void MagazineUnreadable(const TempDir& dir, const TempDir&) { chmod(dir.File(kMagazine).c_str(), 0); }
void MagazineAsFifo(const TempDir& dir, const TempDir&) {
  RemoveMagazine(dir);
  mkfifo(dir.File(kMagazine).c_str(), 0644);
}
void MagazineLinkedToADevice(const TempDir& dir, const TempDir&) {
  RemoveMagazine(dir);
  fs::create_symlink("/dev/zero", dir.File(kMagazine));
}
// The magazine stands under the temporary name, and trimel.dat links to it.
void MagazineLinkedToTheTemporaryName(const TempDir& dir, const TempDir&) {
  fs::rename(dir.File(kMagazine), dir.File(kTemp));
  fs::create_symlink(kTemp, dir.File(kMagazine));
}
void TempAsDirectory(const TempDir& dir, const TempDir&) { fs::create_directory(dir.File(kTemp)); }
void TempLinkedToTheMagazine(const TempDir& dir, const TempDir&) {
  fs::create_symlink(kMagazine, dir.File(kTemp));
}
void TempHardLinkedToTheMagazine(const TempDir& dir, const TempDir&) {
  fs::create_hard_link(dir.File(kMagazine), dir.File(kTemp));
}
void TempLinkedOutside(const TempDir& dir, const TempDir& outside) {
  fs::create_symlink(outside.File("victim"), dir.File(kTemp));
}
void TempHardLinkedOutside(const TempDir& dir, const TempDir& outside) {
  fs::create_hard_link(outside.File("victim"), dir.File(kTemp));
}
// Planted in a shared folder, to create a file where the link points.
void TempDanglingLinkOutside(const TempDir& dir, const TempDir& outside) {
  fs::create_symlink(outside.File("authorized_keys"), dir.File(kTemp));
}
void TempLinkedToTheTerminal(const TempDir& dir, const TempDir&) {
  fs::create_symlink("/dev/tty", dir.File(kTemp));
}
void TempAsFifo(const TempDir& dir, const TempDir&) { mkfifo(dir.File(kTemp).c_str(), 0644); }
void TempAsDevice(const TempDir& dir, const TempDir&) {
  mknod(dir.File(kTemp).c_str(), S_IFCHR | 0666, makedev(1, 3));  // as /dev/null
}

// Root reads and writes whatever the modes say: these cases run as a user.
SessionOptions AsUnprivilegedUser() {
  SessionOptions options;
  options.as_unprivileged_user = true;
  return options;
}

SessionOptions FileSizeLimit(unsigned long bytes) {
  SessionOptions options;
  options.file_size_limit = bytes;
  return options;
}

bool RemoveTempWhileTheLastCoverShows(Reader& r) {
  if (!r.LeaveCoverToMenu()) return false;
  r.term->Escape();
  if (!r.WaitFor("COVER OF THE FIXTURE ISSUE")) return false;
  fs::remove(r.dir.File(kTemp));
  r.term->Enter();
  return true;
}

bool RemoveTheDirectoryThenOpenAnArticle(Reader& r) {
  if (!r.LeaveCoverToMenu()) return false;
  fs::remove_all(r.dir.path());
  r.term->Enter();
  return true;
}

class FileFault : public testing::TestWithParam<Fault> {};

TEST_P(FileFault, EndsWithTheReportAndItsCodeAndGivesTheTerminalBack) {
  const Fault& fault = GetParam();
  if (fault.needs_root && geteuid() != 0) GTEST_SKIP() << "only root makes device nodes";
  Outside outside;
  std::optional<std::string> magazine_before;
  std::map<std::string, std::optional<std::string>> outside_before;
  Reader r(StandardIssue(), fault.options, [&](const TempDir& dir) {
    fault.prepare(dir, outside.dir);
    magazine_before = Contents(dir, kMagazine);
    outside_before = Everything(outside.dir);
  });
  ASSERT_TRUE(fault.provoke(r)) << "the way to the fault";
  EXPECT_EQ(r.term->WaitExit(), fault.exit_code);
  EXPECT_FALSE(r.term->alt_screen()) << "the report stands on the main screen";
  EXPECT_TRUE(r.term->Contains(fault.report)) << "screen:\n"
                                              << [&] {
                                                   std::string all;
                                                   for (int row = 1; row <= 25; ++row)
                                                     all += r.term->RowText(row) + "\n";
                                                   return all;
                                                 }();
  EXPECT_EQ(NotRestored(*r.term), "");
  if (fs::exists(r.dir.path())) {
    EXPECT_EQ(Contents(r.dir, kMagazine), magazine_before) << "the magazine file is only ever read";
  }
  EXPECT_EQ(Everything(outside.dir), outside_before) << "nothing outside the folder is touched";
}

constexpr const char* kOpeningMagazine = "Runtime error 005 at ExtractSection, opening trimel.dat.";
constexpr const char* kCreatingTemp = "Runtime error 005 at ExtractSection, creating $$$$$$$$.$$$.";

INSTANTIATE_TEST_SUITE_P(
    Faults, FileFault,
    testing::Values(
        Fault{"MagazineMissing", RemoveMagazine, AtStart,
              "Runtime error 002 at ExtractSection, opening trimel.dat.", 2},
        Fault{"MagazineIsADirectory", MagazineAsDirectory, AtStart, kOpeningMagazine, 5},
        Fault{"MagazineIsASymlinkLoop", MagazineAsSymlinkLoop, AtStart,
              "Runtime error 003 at ExtractSection, opening trimel.dat.", 3},
        Fault{"MagazineUnreadable", MagazineUnreadable, AtStart, kOpeningMagazine, 5, false,
              AsUnprivilegedUser()},
        Fault{"MagazineIsAFifo", MagazineAsFifo, AtStart, kOpeningMagazine, 5},
        Fault{"MagazineIsALinkToADevice", MagazineLinkedToADevice, AtStart, kOpeningMagazine, 5},
        Fault{"MagazineIsALinkToTheTemporaryName", MagazineLinkedToTheTemporaryName, AtStart, kCreatingTemp,
              5},
        Fault{"TempFileIsADirectory", TempAsDirectory, AtStart, kCreatingTemp, 5},
        Fault{"TempFileIsALinkToTheMagazine", TempLinkedToTheMagazine, AtStart, kCreatingTemp, 5},
        Fault{"TempFileIsAHardLinkToTheMagazine", TempHardLinkedToTheMagazine, AtStart, kCreatingTemp, 5},
        Fault{"TempFileIsALinkToAFileOutside", TempLinkedOutside, AtStart, kCreatingTemp, 5},
        Fault{"TempFileIsAHardLinkToAFileOutside", TempHardLinkedOutside, AtStart, kCreatingTemp, 5},
        Fault{"TempFileIsADanglingLinkOutside", TempDanglingLinkOutside, AtStart, kCreatingTemp, 5},
        Fault{"TempFileIsALinkToTheTerminal", TempLinkedToTheTerminal, AtStart, kCreatingTemp, 5},
        Fault{"TempFileIsAFifo", TempAsFifo, AtStart, kCreatingTemp, 5},
        Fault{"TempFileIsADevice", TempAsDevice, AtStart, kCreatingTemp, 5, true},
        Fault{"TempFileOverTheFileSizeLimit", Nothing, AtStart,
              "Runtime error 101 at ShowArticle, flushing $$$$$$$$.$$$.", 101, false, FileSizeLimit(16)},
        Fault{"TempFileRemovedDuringTheLastCover", Nothing, RemoveTempWhileTheLastCoverShows,
              "Runtime error 002 at ShutDown, opening $$$$$$$$.$$$.", 2},
        Fault{"DirectoryRemovedDuringTheMenu", Nothing, RemoveTheDirectoryThenOpenAnArticle,
              "Runtime error 002 at ExtractSection, opening trimel.dat.", 2}),
    [](const testing::TestParamInfo<Fault>& fault) { return fault.param.name; });

// A user may link an issue kept elsewhere into the folder.
TEST(MagazineFileEndToEnd, AMagazineLinkedFromElsewhereIsReadAsUsual) {
  Outside outside;
  Reader r(StandardIssue(), {}, [&](const TempDir& dir) {
    fs::rename(dir.File(kMagazine), outside.dir.File("issue.dat"));
    fs::create_symlink(outside.dir.File("issue.dat"), dir.File(kMagazine));
  });
  ASSERT_TRUE(r.LeaveCoverToMenu());
  r.term->Escape();
  ASSERT_TRUE(r.WaitFor("COVER OF THE FIXTURE ISSUE"));
  r.term->Enter();
  EXPECT_EQ(r.term->WaitExit(), 0);
  EXPECT_EQ(NotRestored(*r.term), "");
  EXPECT_FALSE(r.dir.Exists(kTemp)) << "the temporary file is gone at the end";
}

// The bytes the reader has read so far, from /proc; 0 when it does not say.
long long BytesRead(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string field;
  long long value = 0;
  while (io >> field >> value) {
    if (field == "rchar:") return value;
  }
  return 0;
}

// A huge sparse magazine, all holes: looking for the cover would read it to
// its end, minutes at memory speed. Ctrl-C must end that search at once.
TEST(MagazineFileEndToEnd, CtrlCEndsTheSearchThroughAHugeMagazine) {
  std::optional<std::string> magazine_before;
  bool sparse = false;
  Reader r({}, {}, [&](const TempDir& dir) {
    const int fd = ::open(dir.File(kMagazine).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (const off_t size : {off_t{1} << 40, off_t{1} << 36}) {  // 1 TiB, else 64 GiB
      if (!sparse && ::ftruncate(fd, size) == 0) sparse = true;
    }
    ::close(fd);
    magazine_before = Contents(dir, kMagazine);
  });
  ASSERT_TRUE(sparse) << "this file system makes no large sparse file";
  constexpr long long kWellUnderway = 64ll << 20;
  ASSERT_TRUE(r.term->WaitUntil([&] { return BytesRead(r.term->pid()) > kWellUnderway; }, 20000))
      << "the reader reads the magazine";
  r.term->SendBytes("\x03");
  EXPECT_EQ(r.term->WaitExit(20000), 255) << "ended by Ctrl-C, not at the end of the file";
  EXPECT_EQ(NotRestored(*r.term), "");
  EXPECT_TRUE(r.term->Contains("^C"));
  EXPECT_EQ(Contents(r.dir, kMagazine), magazine_before);
  EXPECT_EQ(Contents(r.dir, kTemp), "file:") << "the temporary file is created empty and nothing is written";
}

}  // namespace
}  // namespace e2e
