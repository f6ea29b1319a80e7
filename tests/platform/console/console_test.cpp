/*
 * Drives the console's free functions against an in-memory backend and checks what reaches it: key
 * reads, frames, sleeps, standard output and closes. The fixture chooses that backend before each
 * test, and InitConsole has to follow before a test reads keys or waits. The screen model and the
 * DAC are reached through free functions, not through the fixture, so they belong to the whole
 * process. The ways out of the program arrive as a ProgramEnded exception, which ExitCodeOf turns
 * into a number to compare.
 */
#include "platform/console/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/ctrl_break.h"
#include "platform/pc/key_codes.h"
#include "tests/support/memory_backend.h"

namespace platform::console {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseConsoleBackend(&backend);
    hook_calls.clear();
  }
  // A test may have chosen a backend of its own, or none; this puts the fixture's back while it is
  // still alive.
  void TearDown() override { UseConsoleBackend(&backend); }

  // Runs the program's way out and returns its exit code.
  template <typename F>
  int ExitCodeOf(F&& f) {
    try {
      f();
    } catch (const ProgramEnded& end) {
      return end.exit_code;
    }
    // Reached only when f returns normally. ADD_FAILURE lets the function go on, so it still needs
    // a value, and -1 matches no exit code expected here.
    ADD_FAILURE() << "the program did not end";
    return -1;
  }

  MemoryBackend backend;
  // Static, so that the captureless lambdas handed to AtProgramEnd can name it. It outlives each
  // test for that reason, and SetUp has to empty it.
  static inline std::vector<int> hook_calls;
};

TEST_F(ConsoleTest, InitTakesTheColoursOfTheCellUnderTheCursor) {
  // Has to come before InitConsole, which takes its colours from this cell.
  Screen().At(1, 1) = pc::Cell{' ', 0x1E};
  InitConsole();
  EXPECT_TRUE(backend.opened);
  WriteChar('x');
  EXPECT_EQ(Screen().At(1, 1), (pc::Cell{'x', 0x1E}));
}

TEST_F(ConsoleTest, ExtendedKeyGivesZeroThenTheScanCode) {
  InitConsole();
  backend.Extended(pc::pc_scan::kUp);
  backend.Type("a");
  EXPECT_EQ(GetKey(), 0);
  EXPECT_EQ(GetKey(), pc::pc_scan::kUp);
  EXPECT_EQ(backend.key_reads, 1) << "the scan code comes without reading again";
  EXPECT_EQ(backend.frames, 1) << "nor presenting again";
  EXPECT_EQ(GetKey(), 'a');
}

TEST_F(ConsoleTest, GetKeyPresentsWhatWasWrittenFirst) {
  InitConsole();
  backend.Type("q");
  WriteText("hi");
  // Byte 7 puts no glyph on the screen but adds one pending beep. The frame carries the count to
  // the backend, and the model's own count returns to 0.
  WriteChar(7);
  EXPECT_EQ(GetKey(), 'q');
  EXPECT_EQ(backend.frames, 1);
  EXPECT_EQ(backend.last_screen.At(1, 1).glyph, 'h');
  EXPECT_EQ(backend.last_screen.pending_beeps, 1);
  EXPECT_EQ(Screen().pending_beeps, 0) << "a beep rings in one frame only";
}

TEST_F(ConsoleTest, CtrlBreakAtAKeyDropsKeysAndEndsWith255) {
  InitConsole();
  AtProgramEnd([] { hook_calls.push_back(1); });
  backend.Type("a");
  backend.Break();
  // The break keeps its place in the queue: 'a' before it is still delivered, the second GetKey
  // meets it and ends, and these two keys behind it are thrown away.
  backend.Type("bc");
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 255);
  EXPECT_EQ(backend.stdout_text, "^C\r\n");
  EXPECT_EQ(backend.closes, 1);
  EXPECT_EQ(hook_calls, (std::vector<int>{1}));
  EXPECT_THROW(backend.ReadKey(), KeysExhausted) << "typed-ahead keys dropped";
}

TEST_F(ConsoleTest, CtrlBreakPendingStopsAWriteAndAWait) {
  InitConsole();
  RequestBreak();
  EXPECT_EQ(ExitCodeOf([] { WriteText("lost"); }), 255);
  EXPECT_EQ(Screen().At(1, 1).glyph, ' ');
  EXPECT_EQ(backend.stdout_text, "^C\r\n");

  // The first way out closed the console, so the second half chooses the backend again and opens
  // it anew.
  UseConsoleBackend(&backend);
  backend.stdout_text.clear();
  InitConsole();
  backend.on_read_key = [] {};
  RequestBreak();
  EXPECT_EQ(ExitCodeOf([] { WaitMs(100); }), 255);
  EXPECT_TRUE(backend.sleeps_ms.empty());
}

TEST_F(ConsoleTest, RunErrorReportsTheCodeAndSite) {
  struct Case {
    int code;
    const char* site;
    const char* report;
  };
  const std::vector<Case> cases = {
      {2, "opening trimel.dat", "Runtime error 002 at opening trimel.dat.\r\n"},
      {101, "writing $$$$$$$$.$$$", "Runtime error 101 at writing $$$$$$$$.$$$.\r\n"},
      {5, "X", "Runtime error 005 at X.\r\n"},
  };
  for (const Case& c : cases) {
    // A new backend for each case, so that its closes and its output count from nothing.
    MemoryBackend fresh;
    UseConsoleBackend(&fresh);
    InitConsole();
    WriteText("stays");
    EXPECT_EQ(ExitCodeOf([&c] { RunError(c.code, c.site); }), c.code);
    EXPECT_EQ(fresh.stdout_text, c.report);
    EXPECT_EQ(fresh.closes, 1) << "the terminal given back before the report";
    EXPECT_EQ(Screen().At(1, 1).glyph, 's') << "nothing tidied";
  }
}

TEST_F(ConsoleTest, WithoutABackendTheProgramStopsAtOnceAndSaysWhy) {
  UseConsoleBackend(nullptr);
  // Writing touches only the screen model and so needs no backend. EXPECT_DEATH runs its statement
  // in a child process, so this test survives both stops.
  WriteText("the model alone");
  EXPECT_EQ(Screen().At(1, 1).glyph, 't');
  EXPECT_DEATH(InitConsole(), "no console backend chosen");
  EXPECT_DEATH(GetKey(), "no console backend chosen");
}

TEST_F(ConsoleTest, WaitPresentsOnceAndSleeps) {
  InitConsole();
  WaitMs(30);
  EXPECT_EQ(backend.frames, 1);
  EXPECT_EQ(backend.now_ms, 30u);
  WaitMs(0);
  EXPECT_EQ(backend.frames, 1) << "a wait of 0 neither presents";
  EXPECT_EQ(backend.sleeps_ms.size(), 1u) << "nor sleeps";
}

// Each wait counts from the deadline of the one before, unless a whole wait
// or more has passed since.
TEST_F(ConsoleTest, AWaitCountsFromThePreviousDeadlineUnlessLongPast) {
  struct Case {
    const char* what;
    std::uint64_t gap_ms;  // time spent between the two waits
    unsigned second_sleep_ms;
  };
  const Case cases[] = {
      {"right behind", 0, 10},  {"after 3 ms of work", 3, 7}, {"after 9 ms", 9, 1},
      {"a wait later", 10, 10}, {"after a key", 500, 10},
  };
  for (const Case& c : cases) {
    MemoryBackend fresh;
    UseConsoleBackend(&fresh);
    InitConsole();
    WaitMs(10);
    // With a gap of 3 the first wait ended at 10 and the clock now says 13; the next deadline is
    // 10 + 10 = 20, which leaves 7 to sleep. With a gap of 10 the clock is at 20 already, so the
    // wait counts from now and sleeps its full 10.
    fresh.now_ms += c.gap_ms;
    WaitMs(10);
    EXPECT_EQ(fresh.sleeps_ms, (std::vector<unsigned>{10, c.second_sleep_ms})) << c.what;
  }
}

TEST_F(ConsoleTest, EndHooksRunOnceInReverseOrder) {
  InitConsole();
  AtProgramEnd([] { hook_calls.push_back(1); });
  AtProgramEnd([] { hook_calls.push_back(2); });
  AtProgramEnd([] { hook_calls.push_back(3); });
  EXPECT_EQ(ExitCodeOf([] { ExitProgram(7); }), 7);
  EXPECT_EQ(hook_calls, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(backend.frames, 1) << "the last picture is shown";
  // A second way out (an error while ending) runs them no more.
  EXPECT_EQ(ExitCodeOf([] { RunError(2, "again"); }), 2);
  EXPECT_EQ(hook_calls, (std::vector<int>{3, 2, 1}));
}

TEST_F(ConsoleTest, PortsReachTheDac) {
  InitConsole();
  PortOut(pc::kDacWriteIndexPort, 1);
  // One index write serves three data writes, which fill red, green and blue in turn. Setting the
  // read index starts again at red, hence the 5 below.
  for (int v : {5, 6, 7}) PortOut(pc::kDacDataPort, static_cast<std::uint8_t>(v));
  PortOut(pc::kDacReadIndexPort, 1);
  EXPECT_EQ(PortIn(pc::kDacDataPort), 5);
  EXPECT_EQ(Dac().entries[1], (pc::Rgb6{5, 6, 7}));
}

TEST_F(ConsoleTest, RandomBelowStaysInRange) {
  InitConsole();
  SeedRandomFromClock();
  // With 500 even draws from five values, the chance of missing a given one is 0.8 to the power
  // 500, so a seed from the clock does not make the test flaky.
  std::vector<int> seen(5, 0);
  for (int i = 0; i < 500; ++i) {
    const int r = RandomBelow(5);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 5);
    ++seen[static_cast<std::size_t>(r)];
  }
  for (int count : seen) EXPECT_GT(count, 0);
  EXPECT_EQ(RandomBelow(1), 0);
}

}  // namespace
}  // namespace platform::console
