// What the benchmarks read off a program in the pseudo-terminal harness:
// the screen as cells, the frames in its output, its CPU time and memory.
#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/terminal_session.h"

namespace bench {

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to);

// The 80 x 25 picture as the terminal emulator holds it.
struct Snapshot {
  std::array<e2e::ScreenCell, 80 * 25> cells{};
};
Snapshot TakeSnapshot(const e2e::TerminalSession& term);

struct CellChanges {
  int any = 0;     // glyph or colours differ
  int glyphs = 0;  // the glyph differs
};
CellChanges Compare(const Snapshot& before, const Snapshot& after);

// Offsets just past each frame's end marker (synchronized output off) in
// the program's output.
std::vector<std::size_t> FrameEnds(const std::string& output);

// CPU time of a running process, all its threads, in milliseconds.
double ProcessCpuMs(pid_t pid);
// CPU time of this process's reaped children.
double ChildrenCpuMs();
// The peak resident size of a running process since its last exec (VmHWM):
// a child's own figure from wait4 would also hold the harness's memory that
// it shared between fork and exec.
long PeakRssKb(pid_t pid);

// Reads output until the text stands on the screen, then until the
// program has been quiet for quiet_ms (a fade has settled). False when the
// text did not come.
bool WaitSettled(e2e::TerminalSession& term, const std::string& text, int quiet_ms = 200);
// Reads output until frames() has grown by at least count; false on time-out.
bool WaitFrames(e2e::TerminalSession& term, int frames_before, int count, int max_ms = 5000);

// A running process's memory as it stands, from /proc/PID/smaps_rollup, in
// KiB: what is its own (written pages: the heap, stacks, the data of the
// libraries; anonymous memory is part of it) apart from the pages of files
// it maps unchanged (the program's and the shared libraries' code and
// constants), which the page cache shares with every process that maps them.
struct Memory {
  long rss_kb = -1;
  long private_dirty_kb = -1;  // written pages of its own
  long anonymous_kb = -1;      // of which not backed by a file
  long private_clean_kb = -1;  // file pages only it maps, unchanged
  long shared_kb = -1;         // file pages other processes map too
};
Memory MemoryOf(pid_t pid);

// The startup load average, to say how busy the machine was.
std::string LoadAverage();

}  // namespace bench
