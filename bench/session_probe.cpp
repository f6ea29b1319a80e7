/*
 * Measures a program run in the terminal harness from outside: its screen as cells, the frame
 * markers in its output, and the kernel's accounts of its time and memory. The functions keep no
 * state, so a change is measured by taking a reading before and another after and comparing the
 * two. Those that take a pid need the process to still exist, while ChildrenCpuMs counts a child
 * only once it has been waited for.
 */
#include "bench/session_probe.h"

#include <sys/resource.h>
#include <time.h>

#include <fstream>
#include <string_view>

namespace bench {

double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

Snapshot TakeSnapshot(const e2e::TerminalSession& term) {
  Snapshot s;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // Cell takes the column first and both count from 1, while the array runs row by row from 0:
      // column 3 of row 2 lands at 1 * 80 + 3 - 1 = 82.
      s.cells[static_cast<std::size_t>((row - 1) * 80 + column - 1)] = term.Cell(column, row);
    }
  }
  return s;
}

CellChanges Compare(const Snapshot& before, const Snapshot& after) {
  CellChanges changes;
  for (std::size_t i = 0; i < before.cells.size(); ++i) {
    const e2e::ScreenCell& a = before.cells[i];
    const e2e::ScreenCell& b = after.cells[i];
    if (a.ch != b.ch) ++changes.glyphs;
    // A changed glyph counts here too, so any minus glyphs is the number of cells where only the
    // colours changed.
    if (a.ch != b.ch || !(a.fg == b.fg) || !(a.bg == b.bg)) ++changes.any;
  }
  return changes;
}

std::vector<std::size_t> FrameEnds(const std::string& output) {
  constexpr std::string_view kFrameEnd = "\x1b[?2026l";
  std::vector<std::size_t> ends;
  for (std::size_t at = output.find(kFrameEnd); at != std::string::npos;
       at = output.find(kFrameEnd, at + kFrameEnd.size())) {
    // The marker is eight bytes long, so one found at 10 gives 18, and the first 18 bytes hold the
    // whole frame. A marker cut off at the end of the output is not counted.
    ends.push_back(at + kFrameEnd.size());
  }
  return ends;
}

double ProcessCpuMs(pid_t pid) {
  clockid_t clock{};
  timespec t{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0) return -1;
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ChildrenCpuMs() {
  rusage usage{};
  // The kernel's total only grows, so the cost of one child is the difference between two calls.
  getrusage(RUSAGE_CHILDREN, &usage);
  auto ms = [](const timeval& tv) {
    return static_cast<double>(tv.tv_sec) * 1e3 + static_cast<double>(tv.tv_usec) / 1e3;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

long PeakRssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

Memory MemoryOf(pid_t pid) {
  Memory m;
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  long shared_clean = 0, shared_dirty = 0;
  std::string range;
  // Its words would break the name and number pairs read below: the first number would fail to
  // parse and end the loop.
  std::getline(in, range);  // the address range of the whole roll-up
  for (std::string name; in >> name;) {
    long kb = 0;
    if (!(in >> kb)) break;
    // Drops the unit behind the number, which would otherwise be read as the next name.
    in.ignore(64, '\n');
    if (name == "Rss:") m.rss_kb = kb;
    if (name == "Private_Dirty:") m.private_dirty_kb = kb;
    if (name == "Private_Clean:") m.private_clean_kb = kb;
    if (name == "Anonymous:") m.anonymous_kb = kb;
    if (name == "Shared_Clean:") shared_clean = kb;
    if (name == "Shared_Dirty:") shared_dirty = kb;
  }
  m.shared_kb = shared_clean + shared_dirty;
  return m;
}

bool WaitSettled(e2e::TerminalSession& term, const std::string& text, int quiet_ms) {
  return term.WaitForText(text, 10000, quiet_ms);
}

bool WaitFrames(e2e::TerminalSession& term, int frames_before, int count, int max_ms) {
  // frames_before has to be read before the input that causes the frames; read later, it already
  // includes some of them and the wait can run into its time-out.
  return term.WaitUntil([&] { return term.frames() >= frames_before + count; }, max_ms);
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace bench
