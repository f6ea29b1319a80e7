/*
 * Checks the copying of one section from the magazine file to the temporary file. A section begins
 * after the first line that equals its key and runs to the line "=End=" or to the end of the text.
 * The copy leaves both files open with output possibly still in a buffer, so whoever calls it has
 * to flush or close before reading the result. The error tests run on the memory console, which
 * turns a run-time error into an exception and keeps its report.
 */
#include "reader/magazine.h"

#include <cstdint>
#include <filesystem>
#include <optional>

#include "test_support.h"
#include "tests/support/reading_cases.h"

namespace content_test {
namespace {

using reader::ExtractSection;

const std::string kTemp(content::kTempSectionFileName);
const std::string kMagazine(content::kMagazineFileName);

// Extracts, closes both files as the show operations do, and returns what
// the temporary file holds.
std::string Extract(std::string_view key) {
  ExtractSection(key);
  // Has to come before the read, which uses a handle of its own and would miss whatever is still
  // in the output buffer.
  reader::CloseSectionFiles("closing in a test");
  return ReadBytes(kTemp);
}

using ExtractSectionTest = InTempDir;

TEST_F(ExtractSectionTest, CopiesTheContentOfTheSectionWithTheKey) {
  // 1 + 253 + 1 = 255 characters, exactly the length a line is cut to. A marker line with "tail"
  // behind it is therefore read as equal to the key.
  const std::string long_key = "=" + Repeat('k', 253) + "=";
  // The cases rest on how lines are read: a CR ends a line, with or without an LF behind it, while
  // a lone LF is an ordinary character. A line is cut to 255 characters before it is compared, and
  // a Ctrl-Z ends the text. Each copied line is written with CR LF, so "a\nb\rc" comes out as two
  // lines. A key that is not found leaves an empty temporary file, not an error.
  struct Case {
    const char* name;
    std::string magazine;
    std::string key;
    std::string temp;
  } cases[] = {
      {"only the content, nothing around it",
       "before\r\n=Menu=\r\nm\r\n=End=\r\nbetween\r\n=Cover=\r\nA\r\n@X1EB\r\n=End=\r\nafter\r\n",
       "=Cover=", "A\r\n@X1EB\r\n"},
      {"empty section", "=Cover=\r\n=End=\r\n", "=Cover=", ""},
      {"marker matches exactly: case and spaces count",
       "=cover=\r\nx\r\n=End=\r\n =Cover=\r\ny\r\n=End=\r\n=Cover= "
       "\r\nz\r\n=End=\r\n=Cover=\r\nright\r\n=End=\r\n",
       "=Cover=", "right\r\n"},
      {"the first of two equal markers", "=Cover=\r\none\r\n=End=\r\n=Cover=\r\ntwo\r\n=End=\r\n",
       "=Cover=", "one\r\n"},
      {"another section's key is content", "=Cover=\r\na\r\n=Menu=\r\nb\r\n=End=\r\n",
       "=Cover=", "a\r\n=Menu=\r\nb\r\n"},
      {"a key inside another section is the first marker line",
       "=Cover=\r\na\r\n=Menu=\r\nb\r\n=End=\r\n=Menu=\r\nm\r\n=End=\r\n", "=Menu=", "b\r\n"},
      {"end line with a trailing space is content", "=Cover=\r\na\r\n=End= \r\nb\r\n=End=\r\n",
       "=Cover=", "a\r\n=End= \r\nb\r\n"},
      {"small end line is content", "=Cover=\r\n=end=\r\n=End=\r\n", "=Cover=", "=end=\r\n"},
      {"end line last in the file without a line end", "=Cover=\r\na\r\n=End=", "=Cover=", "a\r\n"},
      {"line ends: lone LF stays, lone CR splits", "=Cover=\r\na\nb\rc\r\n=End=\r\n",
       "=Cover=", "a\nb\r\nc\r\n"},
      {"a 300-character line arrives cut to 255", "=Cover=\r\n" + Repeat('x', 300) + "\r\nnext\r\n=End=\r\n",
       "=Cover=", Repeat('x', 255) + "\r\nnext\r\n"},
      {"markers compare as read, cut to 255", long_key + "tail\r\nc\r\n=End=\r\n", long_key, "c\r\n"},
      {"a section behind a Ctrl-Z is not found", "=Menu=\r\nm\r\n=End=\r\n\x1A=Cover=\r\nc\r\n=End=\r\n",
       "=Cover=", ""},
      {"a missing key copies nothing", "=Menu=\r\nm\r\n=End=\r\n", "=Cover=", ""},
      {"a missing end line stops at the end of the text", "=Cover=\r\na\r\nb", "=Cover=", "a\r\nb\r\n"},
      {"an end line behind a Ctrl-Z is not read", "=Cover=\r\na\r\n\x1A=End=\r\n", "=Cover=", "a\r\n"},
      {"LF-only file is one line and holds no marker", "=Cover=\na\n=End=\n", "=Cover=", ""},
      {"an empty magazine file", "", "=Cover=", ""},
  };
  for (const Case& c : cases) {
    WriteBytes(kMagazine, c.magazine);
    EXPECT_EQ(Extract(c.key), c.temp) << c.name;
  }
}

// The section runs into the magazine file's second buffer, and far more
// text follows its end line than a buffer holds.
TEST_F(ExtractSectionTest, ReturnsWithBothFilesOpenHavingReadNoFurtherThanItNeeded) {
  std::string content;
  // 1000 lines of 100 bytes. With 9 bytes of marker line and 7 of end line, the part that has to
  // be read is 100016 bytes, and 300000 more follow it.
  for (int i = 0; i < 1000; ++i) content += Repeat('c', 98) + "\r\n";
  const std::string through_end_line = "=Cover=\r\n" + content + "=End=\r\n";
  std::string behind;
  for (int i = 0; i < 3000; ++i) behind += Repeat('b', 98) + "\r\n";
  WriteBytes(kMagazine, through_end_line + behind);

  ExtractSection("=Cover=");
  EXPECT_TRUE(HoldsOpen(kMagazine));
  EXPECT_TRUE(HoldsOpen(kTemp));
  // This is the position the system keeps for the open descriptor, so it moves by whole buffers
  // and not by lines. It can only be asked for while the file is still open.
  const std::optional<std::uint64_t> offset = OpenFileOffset(kMagazine);
  ASSERT_TRUE(offset.has_value());
  EXPECT_GE(*offset, through_end_line.size()) << "read through the end line";
  EXPECT_LT(*offset, through_end_line.size() + reader::TextFile::kBufferSize)
      << "read at most the buffer that holds the end line";
  // The temporary file is still open here, so the end of the section may not have reached the disk
  // yet.
  reader::FlushTempSectionFile("flushing in a test");
  EXPECT_EQ(ReadBytes(kTemp), content) << "a handle of its own reads all of it";
  reader::CloseSectionFiles("closing in a test");
  EXPECT_FALSE(HoldsOpen(kMagazine));
  EXPECT_FALSE(HoldsOpen(kTemp));
}

TEST_F(ExtractSectionTest, EveryCallStartsAtTheTopAndEmptiesTheTemporaryFile) {
  WriteBytes(kMagazine, "=Long=\r\n1\r\n2\r\n3\r\n=End=\r\n=Short=\r\ns\r\n=End=\r\n");
  EXPECT_EQ(Extract("=Long="), "1\r\n2\r\n3\r\n");
  // A shorter section after a longer one would show leftovers if the file were only overwritten.
  // Asking for "=Long=" again afterwards needs a fresh start, because its marker lies before the
  // point last reached.
  EXPECT_EQ(Extract("=Short="), "s\r\n");
  EXPECT_EQ(Extract("=Long="), "1\r\n2\r\n3\r\n");
  EXPECT_EQ(Extract("=Missing="), "");
}

using ExtractSectionErrorTest = WithConsole;

// Runs ExtractSection and returns the run-time error report it ended with.
std::string FailingExtract(platform::console::MemoryBackend& mem, std::string_view key, int expected_code) {
  try {
    ExtractSection(key);
    // Records the failure without returning, since FAIL() holds a plain return and cannot be used
    // in a function with a result. The report is taken from the console in either case.
    ADD_FAILURE() << "ExtractSection returned";
  } catch (const platform::console::ProgramEnded& end) {
    EXPECT_EQ(end.exit_code, expected_code);
  }
  return mem.stdout_text;
}

TEST_F(ExtractSectionErrorTest, NoMagazineFileIsCode2) {
  EXPECT_EQ(FailingExtract(mem, "=Cover=", 2),
            "Runtime error 002 at ExtractSection, opening trimel.dat.\r\n");
}

TEST_F(ExtractSectionErrorTest, ATemporaryFileThatCannotBeCreatedIsCode5) {
  // The magazine has to exist, or the run would end with code 2 before the temporary file is
  // reached. A directory under the temporary name then keeps it from being created as a file.
  WriteBytes(kMagazine, "=Cover=\r\n=End=\r\n");
  std::filesystem::create_directory(kTemp);
  EXPECT_EQ(FailingExtract(mem, "=Cover=", 5),
            "Runtime error 005 at ExtractSection, creating $$$$$$$$.$$$.\r\n");
}

TEST_F(ExtractSectionErrorTest, ATemporaryNameForTheMagazineItselfIsCode5AndLeavesItWhole) {
  const std::string magazine = "=Cover=\r\ncover\r\n=End=\r\n";
  // Emptying the temporary file would wipe out the magazine when both names lead to the same file.
  // The first round makes the magazine a symbolic link to the temporary name, the second gives one
  // file both names.
  for (bool hard : {false, true}) {
    std::filesystem::remove(kTemp);
    WriteBytes(kMagazine, magazine);
    if (hard) {
      std::filesystem::create_hard_link(kMagazine, kTemp);
    } else {
      // The magazine reached through a link to the temporary file's name.
      std::filesystem::rename(kMagazine, kTemp);
      std::filesystem::create_symlink(kTemp, kMagazine);
    }
    // Reports are appended, so the first round's text would otherwise stand before the second's.
    mem.stdout_text.clear();
    EXPECT_EQ(FailingExtract(mem, "=Cover=", 5),
              "Runtime error 005 at ExtractSection, creating $$$$$$$$.$$$.\r\n")
        << (hard ? "hard link" : "magazine a link to the temporary name");
    EXPECT_EQ(ReadBytes(kMagazine), magazine);
    // After the first round this name is a symbolic link. Left in place, it would make the next
    // WriteBytes create the file under the temporary name again.
    std::filesystem::remove(kMagazine);
  }
}

TEST_F(ExtractSectionErrorTest, AFailedReadOfTheMagazineIsCode100) {
  // The link opens like a file, but its first read fails, as nothing is mapped at address 0 of the
  // process.
  std::filesystem::create_symlink("/proc/self/mem", kMagazine);
  EXPECT_EQ(FailingExtract(mem, "=Cover=", 100),
            "Runtime error 100 at ExtractSection, reading trimel.dat.\r\n");
}

TEST_F(ExtractSectionErrorTest, AFullDiskWhileCopyingIsCode101) {
  std::string magazine = "=Cover=\r\n";
  // 400 lines of 252 bytes are 100800 bytes, so the buffer has to be written out while copying
  // goes on, and the report says "writing" and not "flushing". The limit is set only after the
  // magazine is on disk.
  for (int i = 0; i < 400; ++i) magazine += Repeat('c', 250) + "\r\n";  // more than the buffer holds
  WriteBytes(kMagazine, magazine + "=End=\r\n");
  const FileSizeLimit limit(1000);
  EXPECT_EQ(FailingExtract(mem, "=Cover=", 101),
            "Runtime error 101 at ExtractSection, writing $$$$$$$$.$$$.\r\n");
}

}  // namespace
}  // namespace content_test
