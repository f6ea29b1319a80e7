// Real file faults met by the built reader: each ends the run at once with the
// run-time error report on the main screen, the failure's code as exit code,
// the terminal given back and the magazine file untouched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "tests/e2e/reader.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMagazine = "trimel.dat";
constexpr const char* kTemp = "$$$$$$$$.$$$";

// What stands at a name, for a before-and-after comparison: a regular file's
// bytes, or the kind of thing it is.
std::optional<std::string> Contents(const TempDir& dir, const std::string& name) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(dir.File(name), error);
  if (error || status.type() == fs::file_type::not_found) return std::nullopt;
  if (status.type() == fs::file_type::regular) return "file:" + dir.Read(name);
  return "kind:" + std::to_string(static_cast<int>(status.type()));
}

struct Fault {
  const char* name;
  void (*prepare)(const TempDir&);  // before the reader starts
  bool (*provoke)(Reader&);         // the way to the fault, once the reader runs
  const char* report;
  int exit_code;
  bool as_unprivileged_user = false;  // root reads and writes whatever the modes say
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

void Nothing(const TempDir&) {}
bool AtStart(Reader&) { return true; }

void RemoveMagazine(const TempDir& dir) { fs::remove(dir.File(kMagazine)); }
void MagazineAsDirectory(const TempDir& dir) {
  RemoveMagazine(dir);
  fs::create_directory(dir.File(kMagazine));
}
void MagazineAsSymlinkLoop(const TempDir& dir) {
  RemoveMagazine(dir);
  fs::create_symlink(kMagazine, dir.File(kMagazine));
}
void MagazineUnreadable(const TempDir& dir) { chmod(dir.File(kMagazine).c_str(), 0); }
void TempAsDirectory(const TempDir& dir) { fs::create_directory(dir.File(kTemp)); }
void TempOnAFullDisk(const TempDir& dir) { fs::create_symlink("/dev/full", dir.File(kTemp)); }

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
  std::optional<std::string> magazine_before;
  SessionOptions options;
  options.as_unprivileged_user = fault.as_unprivileged_user;
  Reader r(StandardIssue(), options, [&](const TempDir& dir) {
    fault.prepare(dir);
    magazine_before = Contents(dir, kMagazine);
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
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FileFault,
    testing::Values(Fault{"MagazineMissing", RemoveMagazine, AtStart,
                          "Runtime error 002 at ExtractSection, opening trimel.dat.", 2},
                    Fault{"MagazineIsADirectory", MagazineAsDirectory, AtStart,
                          "Runtime error 005 at ExtractSection, opening trimel.dat.", 5},
                    Fault{"MagazineIsASymlinkLoop", MagazineAsSymlinkLoop, AtStart,
                          "Runtime error 003 at ExtractSection, opening trimel.dat.", 3},
                    Fault{"MagazineUnreadable", MagazineUnreadable, AtStart,
                          "Runtime error 005 at ExtractSection, opening trimel.dat.", 5, true},
                    Fault{"TempFileIsADirectory", TempAsDirectory, AtStart,
                          "Runtime error 005 at ExtractSection, creating $$$$$$$$.$$$.", 5},
                    Fault{"TempFileOnAFullDisk", TempOnAFullDisk, AtStart,
                          "Runtime error 101 at ShowArticle, flushing $$$$$$$$.$$$.", 101},
                    Fault{"TempFileRemovedDuringTheLastCover", Nothing, RemoveTempWhileTheLastCoverShows,
                          "Runtime error 002 at ShutDown, opening $$$$$$$$.$$$.", 2},
                    Fault{"DirectoryRemovedDuringTheMenu", Nothing, RemoveTheDirectoryThenOpenAnArticle,
                          "Runtime error 002 at ExtractSection, opening trimel.dat.", 2}),
    [](const testing::TestParamInfo<Fault>& fault) { return fault.param.name; });

}  // namespace
}  // namespace e2e
