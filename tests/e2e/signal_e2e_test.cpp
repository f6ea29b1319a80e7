// Signals and terminal sizes met by the built reader: Ctrl-C, the ways a
// process is killed, suspend and resume, and a terminal smaller or larger
// than the 80 x 25 picture.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "tests/e2e/reader.h"
#include "tests/support/unprivileged_user.h"

namespace e2e {
namespace {

constexpr const char* kMenuShown = "ENU SCREEN";  // the parked cursor covers the "M"

// Where a run is when the signal comes.
struct Moment {
  const char* name;
  bool (*reach)(Reader&);
};

bool InTheMenu(Reader& r) { return r.LeaveCoverToMenu(); }

bool InThePager(Reader& r) {
  if (!r.LeaveCoverToMenu()) return false;
  r.term->Enter();
  return r.WaitFor("Opener line 1");
}

// Ten frames into the fade-out that leaves the cover.
bool DuringAFade(Reader& r) {
  if (!r.WaitFor("COVER OF THE FIXTURE ISSUE")) return false;
  const int before = r.term->frames();
  r.term->Enter();
  return r.term->WaitUntil([&] { return r.term->frames() >= before + 10; }, 8000);
}

void PrintTo(const Moment& m, std::ostream* out) { *out << m.name; }

class CtrlCEndsTheRun : public testing::TestWithParam<Moment> {};

TEST_P(CtrlCEndsTheRun, WithCode255AndCaretCAfterTheTerminalIsBack) {
  Reader r;
  ASSERT_TRUE(GetParam().reach(r));
  r.term->SendBytes("\x03");
  EXPECT_EQ(r.term->WaitExit(), 255);
  EXPECT_EQ(NotRestored(*r.term), "");
  EXPECT_TRUE(r.term->Contains("^C")) << "on the main screen";
  EXPECT_FALSE(r.term->Contains("COVER OF THE FIXTURE")) << "the main screen shows nothing of the reader's";
}

INSTANTIATE_TEST_SUITE_P(Moments, CtrlCEndsTheRun,
                         testing::Values(Moment{"InTheMenu", InTheMenu}, Moment{"InThePager", InThePager},
                                         Moment{"DuringAFade", DuringAFade}),
                         [](const testing::TestParamInfo<Moment>& m) { return m.param.name; });

struct Deadly {
  const char* name;
  int signal_number;
  Moment moment;
};

void PrintTo(const Deadly& d, std::ostream* out) { *out << d.name; }

class DeadlySignal : public testing::TestWithParam<Deadly> {};

TEST_P(DeadlySignal, KillsTheReaderAsUsualAfterGivingTheTerminalBack) {
  const Deadly& d = GetParam();
  Reader r;
  ASSERT_TRUE(d.moment.reach(r));
  r.term->Signal(d.signal_number);
  EXPECT_EQ(r.term->WaitExit(), 128 + d.signal_number) << "the signal's own death";
  EXPECT_EQ(NotRestored(*r.term), "");
  EXPECT_EQ(r.dir.Read("trimel.dat"), PackMagazine(StandardIssue())) << "the magazine file is only ever read";
}

INSTANTIATE_TEST_SUITE_P(Signals, DeadlySignal,
                         testing::Values(Deadly{"SIGTERM", SIGTERM, {"InTheMenu", InTheMenu}},
                                         Deadly{"SIGHUP", SIGHUP, {"InTheMenu", InTheMenu}},
                                         Deadly{"SIGQUIT", SIGQUIT, {"InThePager", InThePager}},
                                         Deadly{"SIGTERMDuringAFade", SIGTERM, {"DuringAFade", DuringAFade}},
                                         Deadly{"SIGSEGV", SIGSEGV, {"InTheMenu", InTheMenu}},
                                         Deadly{"SIGABRT", SIGABRT, {"InThePager", InThePager}},
                                         Deadly{"SIGUSR1", SIGUSR1, {"InTheMenu", InTheMenu}},
                                         Deadly{"SIGUSR2", SIGUSR2, {"InThePager", InThePager}},
                                         Deadly{"SIGALRMDuringAFade", SIGALRM, {"DuringAFade", DuringAFade}},
                                         Deadly{"SIGVTALRM", SIGVTALRM, {"InTheMenu", InTheMenu}},
                                         Deadly{"SIGXCPU", SIGXCPU, {"InThePager", InThePager}},
                                         Deadly{"SIGTRAP", SIGTRAP, {"InTheMenu", InTheMenu}},
                                         Deadly{"SIGPWRDuringAFade", SIGPWR, {"DuringAFade", DuringAFade}},
                                         Deadly{"SIGRTMIN", SIGRTMIN, {"InTheMenu", InTheMenu}},
                                         Deadly{"SIGRTMAX", SIGRTMAX, {"InThePager", InThePager}}),
                         [](const testing::TestParamInfo<Deadly>& d) { return d.param.name; });

// A closed pipe and the file-size limit surface as write errors with their
// reports; the signals themselves change nothing.
TEST(IgnoredSignal, PipeAndFileSizeSignalsLeaveTheReaderRunning) {
  Reader r;
  ASSERT_TRUE(r.LeaveCoverToMenu());
  r.term->Signal(SIGPIPE);
  r.term->Signal(SIGXFSZ);
  r.term->Down();
  ASSERT_TRUE(r.WaitForMenu(5));
  r.term->Escape();
  ASSERT_TRUE(r.WaitFor("COVER OF THE FIXTURE ISSUE"));
  r.term->Enter();
  EXPECT_EQ(r.term->WaitExit(), 0);
  EXPECT_EQ(NotRestored(*r.term), "");
  EXPECT_EQ(r.dir.Read("trimel.dat"), PackMagazine(StandardIssue())) << "the magazine file is only ever read";
}

// The terminal takes nothing for a while (its output does not block, so
// every write meets a full buffer): the reader waits for it and loses no
// byte, so what it shows and what the keys do still agree.
TEST(StalledTerminal, TheReaderWaitsAndEndsOnTheRightScreen) {
  SessionOptions options;
  options.nonblocking_output = true;
  // A terminal that never answers the frames' question gets every frame as
  // it comes, so that a stall fills its buffer; one that answers is only
  // written as fast as it takes the frames in.
  options.device_attributes = false;
  Reader r(StandardIssue(), options);
  ASSERT_TRUE(r.LeaveCoverToMenu());
  // Not reading until the fades have filled the terminal's buffer, then a
  // while longer, with the rest of the fade still to write.
  const auto stall = [&] {
    const bool full = r.term->WaitOutputFull();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return full;
  };
  r.term->Down();
  r.term->Enter();
  ASSERT_TRUE(stall()) << "the fades into the article never filled the buffer";
  EXPECT_TRUE(r.term->WaitUntil(
      [&] { return r.term->Contains("ARTICLE =Funding=") && r.term->Cell(1, 1).fg == kLightGrey; }, 8000))
      << "the article, drawn again after its fade-in";
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(r.term->RowText(row), std::string(80, ' ')) << "row " << row;
  r.term->Escape();
  ASSERT_TRUE(stall()) << "the fades back to the menu never filled the buffer";
  EXPECT_TRUE(r.term->WaitUntil(
      [&] { return r.MenuRows() == MenuRowsAround(5) && r.term->Cell(54, 16).bg == kGreen; }, 8000))
      << "the menu with the bar on entry 5: " << testing::PrintToString(r.MenuRows());
  r.term->Up();
  r.term->Enter();
  const auto window_shown = [&] {
    for (int row = 1; row <= 24; ++row) {
      const std::string line = "Opener line " + std::to_string(row);
      if (r.term->Text(1, row, static_cast<int>(line.size()) + 1) != line + " ") return false;
    }
    return r.term->Cell(1, 1).fg == kLightGrey;
  };
  EXPECT_TRUE(r.term->WaitUntil(window_shown, 8000)) << "the entry under the bar opens";
  r.term->Signal(SIGTERM);
  EXPECT_EQ(r.term->WaitExit(), 128 + SIGTERM);
  EXPECT_EQ(NotRestored(*r.term), "");
  EXPECT_EQ(r.dir.Read("trimel.dat"), PackMagazine(StandardIssue())) << "the magazine file is only ever read";
}

// A terminal that takes nothing at all cannot be given its screen back, but
// it cannot keep the reader from ending either, whether its output blocks
// (as a terminal's does) or not: the end comes within the restore's one
// second of waiting (under 5 s here, for a loaded machine; for ever before,
// until the terminal took output again); the modes come back.
struct Stalled {
  const char* name;
  int signal_number;
  bool nonblocking_output;
  bool as_unprivileged_user;              // cannot open the terminal again: root's pty
  int exit_status = 128 + signal_number;  // SIGINT is Ctrl-Break's: 255
};

void PrintTo(const Stalled& s, std::ostream* out) { *out << s.name; }

class StalledTerminalSignal : public testing::TestWithParam<Stalled> {};

TEST_P(StalledTerminalSignal, StillEndsTheReader) {
  const Stalled& s = GetParam();
  if (s.as_unprivileged_user && !unprivileged::RunningAsRoot()) GTEST_SKIP() << "needs root's pty";
  SessionOptions options;
  options.nonblocking_output = s.nonblocking_output;
  options.as_unprivileged_user = s.as_unprivileged_user;
  options.device_attributes = false;  // every frame written as it comes, as above
  Reader r(StandardIssue(), options);
  ASSERT_TRUE(r.WaitFor("COVER OF THE FIXTURE ISSUE"));
  r.term->Enter();
  ASSERT_TRUE(r.term->WaitOutputFull()) << "the fade-out of the cover never filled the buffer";
  const auto signalled = std::chrono::steady_clock::now();
  r.term->Signal(s.signal_number);
  while (r.term->ProcessState() != 'Z' &&
         std::chrono::steady_clock::now() - signalled < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // still not reading
  }
  // How soon it ends is a figure of make bench; here, that it ends at all
  // while the terminal stays stalled.
  EXPECT_EQ(r.term->ProcessState(), 'Z') << "ended while the terminal stayed stalled";
  EXPECT_EQ(r.term->WaitExit(), s.exit_status);
  EXPECT_EQ(r.term->CurrentModes().c_lflag, r.term->initial_modes().c_lflag) << "the modes back";
}

INSTANTIATE_TEST_SUITE_P(Outputs, StalledTerminalSignal,
                         testing::Values(Stalled{"SIGTERMNonBlocking", SIGTERM, true, false},
                                         Stalled{"SIGTERM", SIGTERM, false, false},
                                         Stalled{"SIGHUP", SIGHUP, false, false},
                                         Stalled{"SIGQUIT", SIGQUIT, false, false},
                                         Stalled{"SIGUSR1", SIGUSR1, false, false},
                                         Stalled{"SIGTERMTerminalNotOpenable", SIGTERM, false, true},
                                         Stalled{"SIGINT", SIGINT, false, false, 255},
                                         Stalled{"SIGINTNonBlocking", SIGINT, true, false, 255},
                                         Stalled{"SIGINTTerminalNotOpenable", SIGINT, false, true, 255}),
                         [](const testing::TestParamInfo<Stalled>& s) { return s.param.name; });

struct Suspend {
  const char* name;
  void (*stop)(TerminalSession&);
};

void PrintTo(const Suspend& s, std::ostream* out) { *out << s.name; }

class SuspendAndResume : public testing::TestWithParam<Suspend> {};

TEST_P(SuspendAndResume, GivesTheTerminalBackWhileStoppedAndRepaintsAfter) {
  SessionOptions options;
  options.job_control = true;  // as under a shell: a stop signal stops the job
  Reader r(StandardIssue(), options);
  ASSERT_TRUE(r.LeaveCoverToMenu());
  r.term->Down();
  ASSERT_TRUE(r.WaitForMenu(5));

  GetParam().stop(*r.term);
  ASSERT_TRUE(r.term->WaitUntil([&] { return r.term->ProcessState() == 'T'; }, 8000))
      << "state " << r.term->ProcessState();
  EXPECT_TRUE(r.term->WaitUntil([&] { return NotRestored(*r.term).empty(); }, 8000))
      << "while stopped: " << NotRestored(*r.term);

  r.term->Signal(SIGCONT);
  ASSERT_TRUE(r.term->WaitUntil(
      [&] {
        return r.term->alt_screen() && r.MenuRows() == MenuRowsAround(5) && r.term->Contains(kMenuShown);
      },
      8000))
      << "the whole picture again";
  r.term->WaitQuiet();
  EXPECT_EQ(r.term->CurrentModes().c_lflag & (ICANON | ECHO), 0u) << "raw again";
  EXPECT_EQ(r.term->Cell(54, 16).bg, kGreen);
  r.term->Down();
  EXPECT_TRUE(r.WaitForMenu(6)) << "the keys work after the resume: " << testing::PrintToString(r.MenuRows());
  r.term->Escape();
  ASSERT_TRUE(r.WaitFor("COVER OF THE FIXTURE ISSUE"));
  r.term->Enter();
  EXPECT_EQ(r.term->WaitExit(), 0);
  EXPECT_EQ(NotRestored(*r.term), "");
  EXPECT_EQ(r.dir.Read("trimel.dat"), PackMagazine(StandardIssue())) << "the magazine file is only ever read";
}

void SendStopSignal(TerminalSession& t) { t.Signal(SIGTSTP); }
void TypeCtrlZ(TerminalSession& t) { t.SendBytes("\x1a"); }

INSTANTIATE_TEST_SUITE_P(Ways, SuspendAndResume,
                         testing::Values(Suspend{"SIGTSTP", SendStopSignal}, Suspend{"CtrlZ", TypeCtrlZ}),
                         [](const testing::TestParamInfo<Suspend>& s) { return s.param.name; });

TEST(TerminalSizeEndToEnd, ASmallTerminalGetsANoticeUntilItIsLargeEnoughAgain) {
  Reader r;
  ASSERT_TRUE(r.LeaveCoverToMenu());
  r.term->Resize(20, 60);
  ASSERT_TRUE(r.term->WaitUntil(
      [&] { return r.term->Contains("trimel needs 80x25, this terminal is 60x20"); }, 8000));
  r.term->WaitQuiet();
  EXPECT_TRUE(r.term->RowText(1).starts_with("trimel needs 80x25, this terminal is 60x20"));
  EXPECT_TRUE(r.term->RowText(2).starts_with("to go on, or press Ctrl-C to leave")) << r.term->RowText(2);
  for (int row = 3; row <= 20; ++row) EXPECT_EQ(r.term->RowText(row), std::string(60, ' ')) << "row " << row;
  EXPECT_FALSE(r.term->cursor_visible());

  // Keys behind the notice do nothing: no move, no article, no exit.
  r.term->Down();
  r.term->Enter();
  r.term->Escape();
  ASSERT_TRUE(r.term->WaitTypedRead());
  r.term->WaitQuiet();
  EXPECT_FALSE(r.term->Contains(kMenuShown));
  r.term->Resize(25, 80);
  ASSERT_TRUE(r.term->WaitUntil([&] { return r.term->Contains(kMenuShown); }, 8000));
  EXPECT_TRUE(r.WaitForMenu(4)) << "a key acted behind the notice: " << testing::PrintToString(r.MenuRows());
  r.term->WaitQuiet();
  EXPECT_FALSE(r.term->ended()) << "the Escape behind the notice";
  EXPECT_EQ(r.term->Cell(54, 16).bg, kGreen);
  EXPECT_FALSE(r.term->Contains("trimel needs"));
}

struct LargerSize {
  const char* name;
  int columns, rows;
};

void PrintTo(const LargerSize& s, std::ostream* out) { *out << s.name; }

class LargerTerminal : public testing::TestWithParam<LargerSize> {};

// The 80 x 25 picture stands centred; an odd column or row of the margin
// goes to the right or the bottom.
TEST_P(LargerTerminal, ShowsThePictureCentred) {
  const LargerSize& size = GetParam();
  SessionOptions options;
  options.rows = size.rows;
  options.columns = size.columns;
  Reader r(StandardIssue(), options);
  ASSERT_TRUE(r.WaitFor("COVER OF THE FIXTURE ISSUE"));
  const int left = (size.columns - 80) / 2, top = (size.rows - 25) / 2;
  EXPECT_EQ(r.term->Text(1 + left, 1 + top, 26), "COVER OF THE FIXTURE ISSUE");
  r.term->Enter();
  ASSERT_TRUE(r.WaitFor(kMenuShown));
  EXPECT_EQ(r.term->Text(2 + left, 1 + top, 10), kMenuShown);
  EXPECT_EQ(r.term->Cell(1 + left, 1 + top).ch, U'\u2588') << "the parked cursor's block";
  for (int row = 13; row <= 19; ++row) {
    EXPECT_EQ(r.term->Text(54 + left, row + top, 18), MenuRowsAround(4)[static_cast<std::size_t>(row - 13)])
        << "row " << row;
  }
  EXPECT_EQ(r.term->Cell(54 + left, 16 + top).bg, kGreen) << "the bar's first cell";
  EXPECT_EQ(r.term->Cell(71 + left, 16 + top).bg, kGreen) << "and its last";
  EXPECT_NE(r.term->Cell(53 + left, 16 + top).bg, kGreen);
  EXPECT_NE(r.term->Cell(72 + left, 16 + top).bg, kGreen);
  EXPECT_EQ(r.term->RowText(top), std::string(static_cast<std::size_t>(size.columns), ' '))
      << "the margin above stays empty";
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargerTerminal,
                         testing::Values(LargerSize{"Even100x30", 100, 30}, LargerSize{"Odd101x31", 101, 31}),
                         [](const testing::TestParamInfo<LargerSize>& s) { return s.param.name; });

}  // namespace
}  // namespace e2e
