// Faults of the terminal itself met by the built reader: a call to the
// terminal that fails, made to fail by strace's fault injection. Each ends
// with its own one-line reason (or as a hang-up does, for a terminal gone
// for good), never as a fake Ctrl-C, and with the terminal given back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/e2e/reader.h"

namespace e2e {
namespace {

// The sanitizers' runtime makes writes of its own (probing memory through a
// pipe), so in a sanitized build the count of writes is not the reader's.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr const char* kStrace = "/usr/bin/strace";
// The reader's exit is held back under strace, so that an answer the
// terminal gave late would meet the shell's modes while the terminal is
// still the reader's, and show.
constexpr const char* kHoldTheEnd = "inject=exit_group:delay_enter=800000";

// strace runs here and may trace a child (ptrace is not refused).
bool StraceWorks() {
  if (!std::filesystem::exists(kStrace)) return false;
  const std::string probe = std::string(kStrace) + " -o /dev/null /bin/true >/dev/null 2>&1";
  const int status = std::system(probe.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct TerminalFault {
  const char* name;
  const char* syscall;  // the call to make fail
  const char* needle;   // in strace's line of its first call to fail
  const char* error;    // as strace names it
  bool and_later;       // every call from that one on fails, not only that one
  bool after_a_key;     // the call comes only once a key is typed
  const char* report;   // on the screen; empty for a hang-up
  int exit_code;
};

void PrintTo(const TerminalFault& f, std::ostream* out) { *out << f.name; }

// LeakSanitizer cannot work under ptrace and would fail the sanitized
// reader's exit; the other checks stay on.
void UnderStrace(SessionOptions& options, std::vector<std::string> args) {
  options.program = kStrace;
  options.args = std::move(args);
  options.env["ASAN_OPTIONS"] = "detect_leaks=0";
}

// The reader through its cover, the menu and out again, with every call of
// one system call of its main thread written to trace, and its opening of
// the keyboard's own description.
void TraceOneRun(const std::string& syscall, const std::string& trace) {
  SessionOptions options;
  UnderStrace(options, {"-o", trace, "-e", "trace=" + syscall + ",openat", BuildPath("trimel")});
  Reader r(StandardIssue(), options);
  ASSERT_TRUE(r.LeaveCoverToMenu());
  r.term->Escape();
  ASSERT_TRUE(r.WaitFor("COVER OF THE FIXTURE ISSUE"));
  r.term->Enter();
  ASSERT_EQ(r.term->WaitExit(), 0);
}

// Which call of the syscall, counted from 1, is the first whose line holds
// the needle; 0 when none does. KEYS in the needle stands for the file
// descriptor the keyboard is read on: the terminal opened again for it, or
// standard input where it was not.
int CallNumber(const std::string& trace, const std::string& syscall, const std::string& needle) {
  std::ifstream in(trace);
  std::string keys = "0";
  const std::string opened = "openat(AT_FDCWD, \"/proc/self/fd/0\", O_RDONLY";
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(opened) && line.find(") = ") != std::string::npos)
      keys = line.substr(line.rfind(") = ") + 4);
    if (!line.starts_with(syscall + "(")) continue;  // signals, the exit, the opens
    ++number;
    std::string wanted = needle;
    if (const std::size_t at = wanted.find("KEYS"); at != std::string::npos) wanted.replace(at, 4, keys);
    if (line.find(wanted) != std::string::npos) return number;
  }
  return 0;
}

class TerminalFaultTest : public testing::TestWithParam<TerminalFault> {};

TEST_P(TerminalFaultTest, EndsWithItsOwnReasonAndGivesTheTerminalBack) {
  const TerminalFault& fault = GetParam();
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace here";
  if (kSanitized && std::string_view(fault.syscall) == "write") {
    GTEST_SKIP() << "the sanitizers' own writes shift the count; the plain build runs this case";
  }
  TempDir traces;
  const std::string trace = traces.File("trace");
  TraceOneRun(fault.syscall, trace);
  const int call = CallNumber(trace, fault.syscall, fault.needle);
  ASSERT_GT(call, 0) << "no " << fault.syscall << " call with " << fault.needle;

  SessionOptions options;
  options.program = kStrace;
  options.args = {"-o",
                  "/dev/null",
                  "-e",
                  "trace=" + std::string(fault.syscall) + ",exit_group",
                  "-e",
                  "inject=" + std::string(fault.syscall) + ":error=" + fault.error +
                      ":when=" + std::to_string(call) + (fault.and_later ? "+" : ""),
                  "-e",
                  kHoldTheEnd,
                  BuildPath("trimel")};
  std::string magazine_before;
  Reader r(StandardIssue(), options, [&](const TempDir& dir) { magazine_before = dir.Read("trimel.dat"); });
  if (fault.after_a_key) {
    // The cover stands, unless the fault has come already.
    r.term->WaitUntil([&] { return r.term->ended() || r.term->Contains("press Enter"); }, 8000);
    r.term->Enter();
  }
  const int exit_code = r.term->WaitExit();
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += r.term->RowText(row) + "\n";
  EXPECT_EQ(exit_code, fault.exit_code) << screen;
  EXPECT_EQ(NotRestored(*r.term), "");
  if (*fault.report != '\0') {
    EXPECT_TRUE(r.term->Contains(fault.report)) << r.term->RowText(1);
  }
  EXPECT_FALSE(r.term->Contains("^C")) << "no Ctrl-C was pressed";
  // The terminal's answers to the reader's questions never reach the shell
  // (which would echo them as text), however soon the end came.
  EXPECT_FALSE(r.term->Contains("^[")) << r.term->RowText(1);
  EXPECT_EQ(r.dir.Read("trimel.dat"), magazine_before);
}

// The very first wait fails, as soon as the first frame and its questions
// are out, on a link slow enough that the terminal answers them only a
// moment later: the reader reads the answers before it gives the modes back.
TEST(TerminalFaultTest, AnEndJustAfterTheFirstFrameLeavesNoAnswerForTheShell) {
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace here";
  SessionOptions options;
  UnderStrace(options, {"-o", "/dev/null", "-e", "trace=poll,exit_group", "-e",
                        "inject=poll:error=ENOMEM:when=1", "-e", kHoldTheEnd, BuildPath("trimel")});
  options.bytes_per_second = 8000;  // the first frame crosses in about 0.3 s
  Reader r(StandardIssue(), options);
  EXPECT_EQ(r.term->WaitExit(), 1);
  r.term->WaitQuiet();
  EXPECT_TRUE(r.term->Contains("trimel: a wait for the terminal failed: Cannot allocate memory"))
      << r.term->RowText(1);
  EXPECT_FALSE(r.term->Contains("^[")) << r.term->RowText(1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TerminalFaultTest,
    testing::Values(
        // The keyboard's first write, its keypad mode, fails with the modes
        // already raw: it gives them back.
        TerminalFault{"KeyboardCannotStart", "write", "\\33[?1h", "EIO", false, false,
                      "trimel: cannot read the keyboard of this terminal", 1},
        TerminalFault{"ModesRefused", "ioctl", "TCSETSW", "EIO", false, false,
                      "trimel: cannot set the modes of this terminal: Input/output error", 1},
        TerminalFault{"ScreenCannotBeWritten", "write", "\\33[?1049h", "EIO", false, false,
                      "trimel: cannot write to this terminal: Input/output error", 1},
        // How many waits come before the first wait for a key depends on
        // the clock; from about there on, every wait fails.
        TerminalFault{"WaitsFail", "poll", "{fd=KEYS,", "ENOMEM", true, true,
                      "trimel: a wait for the terminal failed: Cannot allocate memory", 1},
        TerminalFault{"KeyboardUnreadable", "read", "read(KEYS,", "EINVAL", false, true,
                      "trimel: cannot read the keyboard: Invalid argument", 1},
        TerminalFault{"KeyboardGoneForGood", "read", "read(KEYS,", "EIO", false, true, "", 128 + SIGHUP},
        TerminalFault{"FrameWriteFailsForGood", "write", "\\33[?2026h", "EIO", false, false, "",
                      128 + SIGHUP}),
    [](const testing::TestParamInfo<TerminalFault>& f) { return f.param.name; });

}  // namespace
}  // namespace e2e
