// A folder of issues as the shelf reads it, with everything a hostile or
// careless folder may hold: FIFOs, links out of it and into it, folders and
// names of the issue's form, a huge file, names that would act on a terminal.
#include "main/shelf_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace trimel {
namespace {

namespace fs = std::filesystem;

const std::string kAbout9 =
    "=About=\r\nTitle: Q\r\nNumber: 9\r\nDate: 2026-12\r\n=End=\r\n=Cover=\r\nq\r\n=End=\r\n";

class ShelfFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "trimel-shelf-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    shelf_ = root_ / "shelf";
    fs::create_directories(shelf_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::vector<std::string> Names(const ShelfFolder& shelf) {
    std::vector<std::string> names;
    for (const content::ShelfIssue& issue : shelf.issues) names.push_back(issue.file_name);
    return names;
  }
  fs::path root_, shelf_;
};

TEST_F(ShelfFolderTest, ListsRegularFilesAndLinksWithinTheFolderAndNothingElse) {
  Write(shelf_ / "q9.dat", kAbout9);
  Write(shelf_ / "plain.dat", "=Cover=\r\n=End=\r\n");
  Write(shelf_ / "\x1b[2J.dat", "=Cover=\r\n=End=\r\n");
  Write(shelf_ / ".hidden.dat", kAbout9);
  Write(shelf_ / "notes.txt", kAbout9);
  Write(root_ / "outside.dat", kAbout9);
  // A shelf never waits on a FIFO, nor reads through a link what lies outside the folder.
  ASSERT_EQ(mkfifo((shelf_ / "fifo.dat").c_str(), 0600), 0);
  fs::create_symlink(root_ / "outside.dat", shelf_ / "out.dat");
  fs::create_symlink("../shelf/../outside.dat", shelf_ / "out-relative.dat");
  fs::create_symlink("q9.dat", shelf_ / "in.dat");
  fs::create_symlink("nowhere.dat", shelf_ / "dangling.dat");
  fs::create_symlink("/dev/zero", shelf_ / "zero.dat");
  fs::create_directories(shelf_ / "folder.dat");
  // What it says of itself behind the first 64 KiB is not looked for.
  Write(shelf_ / "far.dat", std::string(70000, 'x') + "\r\n" + kAbout9);
  // A file of 4 GiB, read no further than its first bytes.
  {
    const int fd = open((shelf_ / "huge.dat").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const std::string about = "=About=\r\nTitle: Huge\r\n=End=\r\n";
    ASSERT_EQ(write(fd, about.data(), about.size()), static_cast<ssize_t>(about.size()));
    ASSERT_EQ(ftruncate(fd, 4LL << 30), 0);
    close(fd);
  }
  EXPECT_TRUE(IsShelfFolder(shelf_.string()));
  const ShelfFolder shelf = ReadShelfFolder(shelf_.string());
  EXPECT_EQ(shelf.error, "");
  // Newest first, the link with the issue it leads to; the rest by name.
  EXPECT_EQ(Names(shelf), (std::vector<std::string>{"in.dat", "q9.dat", "\x1b[2J.dat", "far.dat", "huge.dat",
                                                    "plain.dat"}));
  ASSERT_EQ(shelf.issues.size(), 6u);
  EXPECT_EQ(shelf.issues[1].about.title, "Q");
  EXPECT_EQ(shelf.issues[3].about.title, "") << "an About behind 64 KiB";
  EXPECT_EQ(shelf.issues[4].about.title, "Huge");
  EXPECT_EQ(shelf.unlisted, 0u);

  const std::string real_q9 = fs::canonical(shelf_ / "q9.dat").string();
  EXPECT_EQ(ShelfIssuePath(shelf_.string(), "in.dat"), real_q9);
  EXPECT_EQ(ShelfIssuePath(shelf_.string(), "q9.dat"), real_q9);
  for (const char* name : {"out.dat", "out-relative.dat", "fifo.dat", "dangling.dat", "zero.dat",
                           "folder.dat", "../outside.dat", "missing.dat", "notes.txt"})
    EXPECT_EQ(ShelfIssuePath(shelf_.string(), name), std::nullopt) << name;
}

TEST_F(ShelfFolderTest, AFolderWithTrimelDatIsAnIssueAndAShelfListsAtMostSoMany) {
  Write(root_ / "file.dat", kAbout9);
  EXPECT_FALSE(IsShelfFolder((root_ / "file.dat").string())) << "a file";
  EXPECT_FALSE(IsShelfFolder((root_ / "missing").string()));
  fs::create_directories(root_ / "issue");
  Write(root_ / "issue" / "trimel.dat", kAbout9);
  EXPECT_FALSE(IsShelfFolder((root_ / "issue").string()));
  fs::create_directories(root_ / "linked");
  fs::create_symlink("nowhere", root_ / "linked" / "trimel.dat");
  EXPECT_FALSE(IsShelfFolder((root_ / "linked").string())) << "even a link that leads nowhere";

  for (std::size_t k = 0; k < content::kMostIssues + 2; ++k)
    Write(shelf_ / (std::to_string(1000 + k) + ".dat"), "");
  const ShelfFolder shelf = ReadShelfFolder(shelf_.string());
  EXPECT_EQ(shelf.issues.size(), content::kMostIssues);
  EXPECT_EQ(shelf.unlisted, 2u);
  EXPECT_EQ(shelf.issues.front().file_name, "1000.dat");

  EXPECT_NE(ReadShelfFolder((root_ / "missing").string()).error, "");
}

}  // namespace
}  // namespace trimel
