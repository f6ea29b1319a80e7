/*
 * Checks the buffered text file against real files in a scratch directory, in four groups:
 * reading, writing, error codes, and the paths that end the program. The reading tests put known
 * bytes on disk and compare the lines that reading or skipping makes of them; the writing tests
 * look mainly at the bytes that arrive on disk. File operations answer with an int, 0 for success,
 * and the error tests pin the rest: 2 to 5 for an operation that is refused, 100 for a failed
 * read, 101 for a failed write. The last group catches the exception that the in-memory console
 * throws in place of ending the process.
 */
#include "reader/text_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>

#include "platform/console/console.h"
#include "platform/console/ctrl_break.h"
#include "test_support.h"
#include "tests/support/reading_cases.h"
#include "tests/support/unprivileged_user.h"

namespace content_test {
namespace {

using content::Line;
using reader::TextFile;

// Every line of an open handle, by the end-of-file test and read a line;
// a handle that never comes to its end fails instead of hanging.
std::vector<std::string> ReadAll(TextFile& file) {
  // The largest fixtures here have 20000 lines, so a handle that never reports its end returns a
  // list that is too long and fails the caller's comparison.
  constexpr std::size_t kMoreThanAnyFixture = 100000;
  std::vector<std::string> lines;
  while (lines.size() < kMoreThanAnyFixture) {
    bool at_end = false;
    // EXPECT, not ASSERT: the ASSERT macros return without a value, which a function returning a
    // vector cannot do.
    EXPECT_EQ(file.AtEnd(at_end), 0);
    if (at_end) break;
    Line line;
    EXPECT_EQ(file.ReadLine(line), 0);
    lines.push_back(line);
  }
  return lines;
}

using TextFileReadTest = InTempDir;

TEST_F(TextFileReadTest, ReadsEveryFixtureByTheLineRules) {
  for (const ReadingCase& c : ReadingCases()) {
    WriteBytes("text", c.bytes);
    TextFile file;
    ASSERT_EQ(file.OpenRead("text"), 0) << c.name;
    EXPECT_EQ(ReadAll(file), c.lines) << c.name;
    EXPECT_EQ(file.Close(), 0) << c.name;
  }
}

TEST_F(TextFileReadTest, SkippingCountsTheSameLinesAsReading) {
  for (const ReadingCase& c : ReadingCases()) {
    WriteBytes("text", c.bytes);
    TextFile file;
    ASSERT_EQ(file.OpenRead("text"), 0) << c.name;
    std::size_t skipped = 0;
    // The bound on skipped lets the loop run one line too far at most. A file that never ends thus
    // gives size + 1 and fails the comparison below instead of looping forever.
    for (bool at_end = false; file.AtEnd(at_end) == 0 && !at_end && skipped <= c.lines.size(); ++skipped) {
      ASSERT_EQ(file.SkipLine(), 0);
    }
    EXPECT_EQ(skipped, c.lines.size()) << c.name;
  }
}

TEST_F(TextFileReadTest, ReadingAtTheEndOfTheTextYieldsEmptyLinesAsOftenAsAsked) {
  // All four texts hold the single line "ab", whether CR LF, the end of the file or Ctrl-Z ends
  // it. The literals are split after \x1A because a hex escape takes in every hex digit that
  // follows, and "c" and "d" are hex digits.
  for (const std::string bytes : {"ab\r\n", "ab",
                                  "ab\x1A"
                                  "cd\r\n",
                                  "ab\r\n\x1A"
                                  "cd"}) {
    WriteBytes("text", bytes);
    TextFile file;
    ASSERT_EQ(file.OpenRead("text"), 0);
    Line line;
    ASSERT_EQ(file.ReadLine(line), 0);
    EXPECT_EQ(line, "ab");
    for (int i = 0; i < 3; ++i) {
      // A leftover value shows that ReadLine empties the line at the end of the text, rather than
      // returning 0 and leaving it as it was.
      line = "stale";
      EXPECT_EQ(file.ReadLine(line), 0);
      EXPECT_EQ(line, "") << "read " << i << " past the end of " << testing::PrintToString(bytes);
      EXPECT_EQ(file.SkipLine(), 0);
      bool at_end = false;
      EXPECT_EQ(file.AtEnd(at_end), 0);
      EXPECT_TRUE(at_end);
    }
  }
}

// The buffer holds 64 KiB; a line end or a Ctrl-Z on its edge must read as
// anywhere else.
TEST_F(TextFileReadTest, LineEndsAndCtrlZOnTheBufferEdge) {
  // With edge = 65536, edge - 1 letters put the CR at offset 65535, the last byte of the first
  // buffer, and the LF at 65536. With edge - 2 letters the CR LF fills the buffer and Ctrl-Z comes
  // first in the next. The long run of letters reads as 255 characters, the most a line keeps; the
  // rest of it is dropped and does not become a second line.
  const std::size_t edge = TextFile::kBufferSize;
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR last in the buffer, LF first in the next",
       Repeat('a', edge - 1) + "\r\nb",
       {Repeat('a', 255), "b"}},
      {"CR LF, then Ctrl-Z first in the next buffer",
       Repeat('a', edge - 2) + "\r\n\x1A"
                               "b",
       {Repeat('a', 255)}},
      {"Ctrl-Z first in the next buffer, mid-line",
       Repeat('a', edge) + "\x1A"
                           "b",
       {Repeat('a', 255)}},
  };
  for (const Case& c : cases) {
    WriteBytes("text", c.bytes);
    TextFile file;
    ASSERT_EQ(file.OpenRead("text"), 0);
    EXPECT_EQ(ReadAll(file), c.lines) << c.name;
  }
}

TEST_F(TextFileReadTest, ReadsAFileOfManyBuffers) {
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; i < 20000; ++i) {
    std::string line = std::to_string(i) + Repeat('.', static_cast<std::size_t>(i % 300));
    bytes += line + (i % 3 == 0 ? "\r" : "\r\n");
    expected.push_back(line.substr(0, 255));
  }
  // Guards the test itself: with shorter lines the text might fit in few buffers and the refills
  // would go untested. The loop makes about 3.1 million bytes, against the 2.6 million asked for
  // here.
  ASSERT_GT(bytes.size(), 40 * TextFile::kBufferSize);
  WriteBytes("text", bytes);
  TextFile file;
  ASSERT_EQ(file.OpenRead("text"), 0);
  EXPECT_EQ(ReadAll(file), expected);
}

// The pager passes the lines above its window with SkipLines: the file must
// then stand where reading them one by one would have left it.
TEST_F(TextFileReadTest, SkippingLinesLeavesTheFileWhereReadingThemWould) {
  const std::size_t edge = TextFile::kBufferSize;
  std::string lines_to_the_edge;  // 80-byte lines, then one whose CR is the buffer's last byte
  for (int i = 0; i < 800; ++i) lines_to_the_edge += Repeat('x', 78) + "\r\n";
  // The 800 lines take 64000 bytes, so 1535 letters follow and the CR lands on offset 65535. What
  // a case appends decides its meaning: a first "\n" completes that CR LF, while a first "\r\n" is
  // an empty line of its own.
  lines_to_the_edge += Repeat('y', edge - 1 - lines_to_the_edge.size()) + "\r";
  std::string many;
  for (int i = 0; i < 20000; ++i)
    many += std::to_string(i) + Repeat('.', i % 300) + (i % 3 == 0 ? "\r" : "\r\n");
  const struct {
    const char* name;
    std::string bytes;
    std::int32_t stride;  // counts tried: every stride-th, and the last few
  } cases[] = {
      {"CR last in the buffer, LF first in the next", Repeat('a', edge - 1) + "\r\nb\r\nc", 1},
      {"many lines up to that CR, LF first in the next", lines_to_the_edge + "\nnext\r\nlast", 1},
      {"many lines up to that CR, an empty line first in the next", lines_to_the_edge + "\r\nlast", 1},
      {"CR LF, then Ctrl-Z first in the next buffer",
       Repeat('a', edge - 2) + "\r\n\x1A"
                               "b\r\n",
       1},
      {"lines of 0 to 299 characters over forty buffers", many, 997},
  };
  for (const auto& c : cases) {
    WriteBytes("text", c.bytes);
    TextFile reader;
    ASSERT_EQ(reader.OpenRead("text"), 0);
    const std::vector<std::string> lines = ReadAll(reader);
    const auto n = static_cast<std::int32_t>(lines.size());
    for (std::int32_t count = 0; count <= n + 1; count += (count + 3 >= n ? 1 : c.stride)) {
      TextFile file;
      ASSERT_EQ(file.OpenRead("text"), 0);
      // Preset to a value that no count can have, so a SkipLines that leaves it unwritten is
      // noticed.
      std::int32_t skipped = -1;
      ASSERT_EQ(file.SkipLines(count, skipped), 0);
      // Asking for more lines than there are is no error; skipped then tells how many were passed.
      // The first case has 3 lines, so a count of 4 returns 0 with skipped at 3.
      EXPECT_EQ(skipped, std::min(count, n)) << c.name << ", " << count << " lines";
      Line next;
      ASSERT_EQ(file.ReadLine(next), 0);
      // Once all lines are passed, the next read must yield an empty line, as at the end of any
      // text. The test on count also keeps the index inside the vector.
      EXPECT_EQ(next, count < n ? lines[static_cast<std::size_t>(count)] : "")
          << c.name << ", " << count << " lines";
    }
  }
}

TEST_F(TextFileReadTest, OpeningAnOpenHandleStartsAgainFromTheTop) {
  WriteBytes("text", "one\r\ntwo\r\nthree\r\n");
  TextFile file;
  ASSERT_EQ(file.OpenRead("text"), 0);
  Line line;
  ASSERT_EQ(file.ReadLine(line), 0);
  ASSERT_EQ(file.ReadLine(line), 0);
  ASSERT_EQ(line, "two");
  // There is no Close in between. The whole text is already in the buffer after the first read, so
  // "one" comes back only if the reopened handle forgets its buffered bytes as well as its place.
  ASSERT_EQ(file.OpenRead("text"), 0);
  ASSERT_EQ(file.ReadLine(line), 0);
  EXPECT_EQ(line, "one");
}

TEST_F(TextFileReadTest, OpeningAHandleOpenForWritingWritesItOutFirst) {
  TextFile file;
  ASSERT_EQ(file.Create("text"), 0);
  ASSERT_EQ(file.WriteLine("held"), 0);
  // Neither Flush nor Close has run, so "held" can reach the disk only if OpenRead writes out the
  // buffer before it gives up the old descriptor.
  ASSERT_EQ(file.OpenRead("text"), 0);
  EXPECT_EQ(ReadAll(file), std::vector<std::string>{"held"});
}

using TextFileWriteTest = InTempDir;

TEST_F(TextFileWriteTest, EveryLineGetsCrLfAndNothingElseIsAdded) {
  TextFile file;
  ASSERT_EQ(file.Create("out"), 0);
  // The writer does not interpret what it is given: an empty line becomes a bare CR LF, an LF
  // inside a line gets no CR, and the bytes FF and 1A pass unchanged, although 1A would end the
  // text for the reader.
  for (std::string_view line : {"ab", "", "lone\nLF", "\xFF\x1A"}) ASSERT_EQ(file.WriteLine(line), 0);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(ReadBytes("out"), "ab\r\n\r\nlone\nLF\r\n\xFF\x1A\r\n");
}

TEST_F(TextFileWriteTest, CreateEmptiesAnExistingFile) {
  // Longer than what is written next, so a Create that did not truncate would leave a tail of the
  // old text after "new".
  WriteBytes("out", "old content that is longer\r\n");
  TextFile file;
  ASSERT_EQ(file.Create("out"), 0);
  ASSERT_EQ(file.WriteLine("new"), 0);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(ReadBytes("out"), "new\r\n");
}

TEST_F(TextFileWriteTest, MoreThanOneBufferArrivesWhole) {
  std::string expected;
  TextFile file;
  ASSERT_EQ(file.Create("out"), 0);
  for (int i = 0; i < 5000; ++i) {
    const std::string line = std::to_string(i) + Repeat('-', static_cast<std::size_t>(i % 250));
    ASSERT_EQ(file.WriteLine(line), 0);
    expected += line + "\r\n";
  }
  ASSERT_EQ(file.Close(), 0);
  ASSERT_GT(expected.size(), 5 * TextFile::kBufferSize);
  EXPECT_EQ(ReadBytes("out"), expected);
}

TEST_F(TextFileWriteTest, WhatWasFlushedIsReadThroughAnotherHandle) {
  TextFile writer;
  ASSERT_EQ(writer.Create("out"), 0);
  ASSERT_EQ(writer.WriteLine("first"), 0);
  ASSERT_EQ(writer.WriteLine("second"), 0);
  TextFile reader;
  ASSERT_EQ(reader.OpenRead("out"), 0);
  // Both lines fit in the writer's buffer, so the file exists but is still empty for anyone else.
  // The reader is opened again after the flush to start afresh from the top.
  EXPECT_EQ(ReadAll(reader), std::vector<std::string>{}) << "nothing is written before the flush";
  ASSERT_EQ(writer.Flush(), 0);
  ASSERT_EQ(reader.OpenRead("out"), 0);
  EXPECT_EQ(ReadAll(reader), (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(writer.IsOpen());
}

TEST_F(TextFileWriteTest, CreatedWithTheUsualPermissions) {
  // The umask belongs to the whole process and takes bits away from new files. Setting it to 022
  // makes the expected rw-r--r-- independent of the shell that started the tests.
  const mode_t previous = ::umask(022);
  TextFile file;
  ASSERT_EQ(file.Create("out"), 0);
  ASSERT_EQ(file.Close(), 0);
  ::umask(previous);
  EXPECT_EQ(std::filesystem::status("out").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read | std::filesystem::perms::others_read);
}

TEST_F(TextFileWriteTest, DeleteRemovesTheFile) {
  WriteBytes("gone", "x");
  EXPECT_EQ(reader::DeleteFile("gone"), 0);
  EXPECT_FALSE(std::filesystem::exists("gone"));
}

using TextFileErrorTest = InTempDir;

// Code 2 stands for a name that is not there, 3 for a path that cannot be followed, 5 for a
// refusal. A missing directory gives 2 and not 3, since the host reports it with the same ENOENT
// as a missing file.
TEST_F(TextFileErrorTest, HostErrorsGiveThePcCodes) {
  WriteBytes("file", "x\r\n");
  std::filesystem::create_directory("dir");
  std::filesystem::create_symlink("loop", "loop");
  // Over the 255 bytes that common Linux file systems allow for one name, so the host answers
  // ENAMETOOLONG.
  const std::string long_name(300, 'n');
  struct Case {
    const char* name;
    int (*operation)(const std::string& name);
    std::string file;
    int code;
  } cases[] = {
      {"open a missing file", [](const std::string& n) { return TextFile().OpenRead(n); }, "missing", 2},
      {"open in a missing directory", [](const std::string& n) { return TextFile().OpenRead(n); }, "none/x",
       2},
      {"open below a file", [](const std::string& n) { return TextFile().OpenRead(n); }, "file/x", 3},
      {"open a name too long", [](const std::string& n) { return TextFile().OpenRead(n); }, long_name, 3},
      {"open a symlink loop", [](const std::string& n) { return TextFile().OpenRead(n); }, "loop", 3},
      {"open a directory", [](const std::string& n) { return TextFile().OpenRead(n); }, "dir", 5},
      {"create in a missing directory", [](const std::string& n) { return TextFile().Create(n); }, "none/x",
       2},
      {"create below a file", [](const std::string& n) { return TextFile().Create(n); }, "file/x", 3},
      {"create over a directory", [](const std::string& n) { return TextFile().Create(n); }, "dir", 5},
      {"delete a missing file", [](const std::string& n) { return reader::DeleteFile(n); }, "missing", 2},
      {"delete below a file", [](const std::string& n) { return reader::DeleteFile(n); }, "file/x", 3},
      {"delete a directory", [](const std::string& n) { return reader::DeleteFile(n); }, "dir", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(c.operation(c.file), c.code) << c.name;
}

TEST_F(TextFileErrorTest, AFailedOpenLeavesTheHandleClosed) {
  TextFile file;
  WriteBytes("file", "x\r\n");
  ASSERT_EQ(file.OpenRead("file"), 0);
  // The handle still has "file" open at this point. A failed open must not fall back to it, or the
  // caller would go on reading the wrong text.
  EXPECT_EQ(file.OpenRead("missing"), 2);
  EXPECT_FALSE(file.IsOpen());
  Line line;
  EXPECT_NE(file.ReadLine(line), 0) << "a closed handle reads nothing";
}

// The file's owner is denied by its mode alone; the writable twin shows that
// the folder is in reach and the denial comes from the mode.
TEST_F(TextFileErrorTest, ReadOnlyFileIsDeniedForWriting) {
  namespace fs = std::filesystem;
  const unprivileged::User user = unprivileged::Nobody();
  // The scratch folder is made for its owner alone. The execute bits let the other user reach
  // names inside it, without which both files would be denied whatever their own modes.
  fs::permissions(".", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  for (const char* name : {"ro", "rw"}) {
    WriteBytes(name, "x");
    unprivileged::HandTo(name, user);
  }
  // The modes come after the writing above, because without root a file that is read-only could no
  // longer be filled.
  fs::permissions("ro", fs::perms::owner_read);
  fs::permissions("rw", fs::perms::owner_read | fs::perms::owner_write);
  // InChild reports -1 when the child itself fails, so neither 5 nor 0 can come from a child that
  // did not get as far as Create.
  EXPECT_EQ(unprivileged::InChild(user, [] { return TextFile().Create("ro"); }), 5);
  EXPECT_EQ(unprivileged::InChild(user, [] { return TextFile().Create("rw"); }), 0);
}

TEST_F(TextFileErrorTest, NoFreeDescriptorIsCode4) {
  WriteBytes("file", "x");
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &previous), 0);
  // dup gives the lowest free number, and closing it frees it again. As a soft limit that number
  // forbids itself and all above: with 0 to 2 in use it is 3, and the next open fails with EMFILE.
  const int lowest_free = ::dup(0);
  ASSERT_GE(lowest_free, 0);
  ::close(lowest_free);
  rlimit lowered = previous;
  lowered.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  // Both codes are kept and the limit restored before anything is compared, since reporting a
  // failure may need a descriptor too.
  const int read_code = TextFile().OpenRead("file");
  const int create_code = TextFile().Create("new");
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &previous), 0);
  EXPECT_EQ(read_code, 4);
  EXPECT_EQ(create_code, 4);
}

TEST_F(TextFileErrorTest, AFailedReadIsCode100) {
  // Reading the process's own memory at address 0 fails with EIO.
  TextFile file;
  // The open succeeds, as nothing has gone wrong until bytes are asked for; the error appears at
  // the first read and again at each later call.
  ASSERT_EQ(file.OpenRead("/proc/self/mem"), 0);
  bool at_end = false;
  EXPECT_EQ(file.AtEnd(at_end), 100);
  Line line;
  EXPECT_EQ(file.ReadLine(line), 100);
  EXPECT_EQ(file.SkipLine(), 100);
  std::int32_t skipped = -1;
  EXPECT_EQ(file.SkipLines(10, skipped), 100);
  // The count is set even when the call fails: no line was passed before the error, so the -1
  // gives way to 0.
  EXPECT_EQ(skipped, 0);
}

TEST_F(TextFileErrorTest, AFullDiskIsCode101OnFlushAndOnClose) {
  // Holds until the end of the test, for all three handles. "held in the buffer" and its CR LF are
  // 20 bytes, of which the system takes 8, so the first flush sees a short write. The file then
  // stands at the limit and the next write gets nothing through.
  const FileSizeLimit limit(8);  // a write past it fails as on a full disk
  TextFile flushed;
  ASSERT_EQ(flushed.Create("flushed"), 0);
  EXPECT_EQ(flushed.WriteLine("held in the buffer"), 0);
  EXPECT_EQ(flushed.Flush(), 101) << "a short write";
  // WriteLine only fills the buffer here, so it succeeds even after a failed flush; the error
  // waits for the next write to disk.
  EXPECT_EQ(flushed.WriteLine("more"), 0);
  EXPECT_EQ(flushed.Flush(), 101) << "a write at the limit (EFBIG)";

  TextFile closed;
  ASSERT_EQ(closed.Create("closed"), 0);
  EXPECT_EQ(closed.WriteLine("held in the buffer"), 0);
  EXPECT_EQ(closed.Close(), 101);
  EXPECT_FALSE(closed.IsOpen()) << "the handle is released all the same";

  TextFile overflowing;
  ASSERT_EQ(overflowing.Create("overflowing"), 0);
  int code = 0;
  // 1000 lines of 202 bytes are 202000, about three buffers, so the buffer must go out inside
  // WriteLine well before the loop ends. The first code other than 0 stops it.
  for (int i = 0; i < 1000 && code == 0; ++i) code = overflowing.WriteLine(Repeat('w', 200));
  EXPECT_EQ(code, 101) << "a full buffer goes out during the write";
}

// Each name below stands where a file is to be created; "victim" is a file
// elsewhere that must come through unchanged.
TEST_F(TextFileErrorTest, CreateRefusesANameThatIsNotAPlainFileOfItsOwn) {
  struct Case {
    const char* name;
    bool (*plant)();  // false when this system does not allow the case
  } cases[] = {
      {"a symbolic link to a file", [] { return ::symlink("victim", "new") == 0; }},
      {"a dangling symbolic link", [] { return ::symlink("absent", "new") == 0; }},
      {"a symbolic link to a device", [] { return ::symlink("/dev/null", "new") == 0; }},
      {"a hard link", [] { return ::link("victim", "new") == 0; }},
      {"a FIFO nobody reads", [] { return ::mkfifo("new", 0600) == 0; }},
      {"a device (as root)", [] { return ::mknod("new", S_IFCHR | 0600, makedev(1, 3)) == 0; }},
  };
  for (const Case& c : cases) {
    // Takes away what the last case planted; for a link, remove deletes the link and not its
    // target.
    std::filesystem::remove("new");
    std::filesystem::remove("absent");
    WriteBytes("victim", "keep\r\n");
    // Making a device node needs privileges, so an ordinary user passes over that case instead of
    // failing it.
    if (!c.plant()) continue;
    struct stat before {};
    // lstat describes the name itself and does not follow a link. The mode includes the file type,
    // so the comparison at the end shows that the link, FIFO or device is still what it was and
    // was not replaced by a plain file.
    ASSERT_EQ(::lstat("new", &before), 0) << c.name;
    TextFile file;
    EXPECT_EQ(file.Create("new"), 5) << c.name;
    EXPECT_FALSE(file.IsOpen()) << c.name;
    EXPECT_EQ(ReadBytes("victim"), "keep\r\n") << c.name;
    EXPECT_FALSE(std::filesystem::exists("absent")) << c.name << ": nothing created through the link";
    struct stat after {};
    ASSERT_EQ(::lstat("new", &after), 0) << c.name;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
  }
}

TEST_F(TextFileErrorTest, CreateRefusesTheFileAnotherHandleHasOpen) {
  WriteBytes("magazine", "keep\r\n");
  std::filesystem::create_symlink("magazine", "alias");
  TextFile magazine;
  ASSERT_EQ(magazine.OpenRead("alias"), 0) << "a name may lead to its file through a link";
  TextFile temp;
  // The open handle came in as "alias", so comparing names would not show that both are one file.
  // The check has to come before truncation, or the magazine being read would be emptied; the
  // other name below shows that passing a handle does not itself forbid creating.
  EXPECT_EQ(temp.Create("magazine", &magazine), 5);
  EXPECT_EQ(ReadBytes("magazine"), "keep\r\n");
  EXPECT_EQ(temp.Create("other", &magazine), 0);
}

TEST_F(TextFileErrorTest, OpenReadRefusesWhatIsNotARegularFileWithoutWaiting) {
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  std::filesystem::create_symlink("/dev/zero", "endless");
  // Opening a FIFO for reading normally waits for a writer, and /dev/zero has no end, so a plain
  // open would hang the test or the reading after it. The link is not what is refused: the test
  // above opens a regular file through one.
  for (const char* name : {"fifo", "endless", "/dev/tty", "/dev/null"}) {
    if (std::string_view(name) == "/dev/tty" && ::access(name, R_OK) != 0) continue;
    TextFile file;
    EXPECT_EQ(file.OpenRead(name), 5) << name;
    EXPECT_FALSE(file.IsOpen()) << name;
  }
}

TEST_F(TextFileErrorTest, OperationsInTheWrongModeAreDenied) {
  WriteBytes("file", "x\r\n");
  TextFile reading;
  ASSERT_EQ(reading.OpenRead("file"), 0);
  EXPECT_EQ(reading.WriteLine("y"), 5);
  EXPECT_EQ(reading.Flush(), 0) << "nothing is held for reading";
  TextFile writing;
  ASSERT_EQ(writing.Create("out"), 0);
  Line line;
  EXPECT_EQ(writing.ReadLine(line), 5);
  bool at_end = false;
  EXPECT_EQ(writing.AtEnd(at_end), 5);
  std::int32_t skipped = -1;
  EXPECT_EQ(writing.SkipLines(3, skipped), 5);
  TextFile closed;
  EXPECT_EQ(closed.WriteLine("y"), 5);
  // Flush tells the idle cases apart: 0 on a handle open for reading, 5 on a closed one. Close on
  // a closed handle is 0, so closing twice does no harm.
  EXPECT_EQ(closed.Flush(), 5);
  EXPECT_EQ(closed.Close(), 0);
}

using CheckTest = WithConsole;

TEST_F(CheckTest, CtrlBreakEndsALongReadBeforeItsNextBuffer) {
  std::string bytes;
  while (bytes.size() < 3 * TextFile::kBufferSize) bytes += Repeat('r', 100) + "\r\n";
  WriteBytes("text", bytes);
  TextFile file;
  ASSERT_EQ(file.OpenRead("text"), 0);
  Line line;
  // Loads the first buffer, so the break below arrives while there are still lines to hand out
  // without touching the disk.
  ASSERT_EQ(file.ReadLine(line), 0);
  platform::console::RequestBreak();
  try {
    // The text has about 1930 lines, and skipping at its end is no error, so a break that goes
    // unnoticed lets the loop finish and reach FAIL. The exception comes out through SkipLine
    // itself.
    for (int i = 0; i < 10000; ++i) (void)file.SkipLine();
    FAIL() << "the whole file was read with Ctrl-Break pending";
  } catch (const platform::console::ProgramEnded& end) {
    EXPECT_EQ(end.exit_code, 255);
  }
  EXPECT_EQ(mem.stdout_text, "^C\r\n");
}

TEST_F(CheckTest, ACodeEndsTheProgramWithTheReport) {
  // A code of 0 must return without output; the text compared at the end would otherwise hold more
  // than the one report.
  reader::Check(0, "nothing happens");
  try {
    // The code is used twice: as the exit code, and padded to three digits in the report, followed
    // by the place, the action and the file.
    reader::Check(2, "ExtractSection", "opening", "trimel.dat");
    FAIL() << "Check returned";
  } catch (const platform::console::ProgramEnded& end) {
    EXPECT_EQ(end.exit_code, 2);
  }
  EXPECT_EQ(mem.stdout_text, "Runtime error 002 at ExtractSection, opening trimel.dat.\r\n");
}

}  // namespace
}  // namespace content_test
