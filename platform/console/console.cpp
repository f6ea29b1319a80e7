#include "platform/console/console.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/console/ctrl_break.h"
#include "platform/console/failure.h"
#include "platform/pc/key_codes.h"
#include "platform/pc/visible_text.h"

namespace platform::console {
namespace {

struct TextConsole {
  pc::ScreenModel screen{};
  pc::VgaDac dac{};
  ConsoleBackend* backend = nullptr;
  int pending_scan = -1;  // scan code of an extended key, for the next GetKey
  std::mt19937 random{0};
  std::vector<void (*)()> end_hooks{};
  bool ending = false;  // hooks have run; a second way out must not run them again
  // The end of the last wait, on the backend's clock; none before the first.
  std::optional<std::uint64_t> wait_deadline_ms{};
};

TextConsole& Console() {
  static TextConsole console;
  return console;
}

// Set before the program runs, read once the report is written.
void (*after_report_hook)(int code, std::string_view site) = nullptr;

ConsoleBackend& Backend() {
  ConsoleBackend* backend = Console().backend;
  if (backend == nullptr) {
    // The program has not said where its console goes: its own fault, never the user's.
    std::fputs("trimel: no console backend chosen\n", stderr);
    std::abort();
  }
  return *backend;
}

void RunEndHooks() {
  TextConsole& c = Console();
  if (c.ending) return;
  c.ending = true;
  for (auto it = c.end_hooks.rbegin(); it != c.end_hooks.rend(); ++it) (*it)();
}

// Ctrl-Break: waiting keys are dropped, "^C" and a line end, exit code 255.
// A failure the backend has raised comes first: it is why the backend
// returned, and no Ctrl-C was pressed.
[[noreturn]] void ActOnBreak() {
  int error = 0;
  if (const char* what = ConsoleFailure(error)) FatalError(what, error);
  ConsoleBackend& b = Backend();
  b.DropKeys();
  RunEndHooks();
  b.Close();
  b.WriteStdout("^C\r\n");
  b.Terminate(255);
  std::abort();  // Terminate does not return
}

// Set aside at start-up and given back when memory runs out, so that the
// way out has room to give the terminal back and say why.
char* memory_reserve = nullptr;
constexpr std::size_t kMemoryReserveBytes = 256 * 1024;

void OnOutOfMemory() {
  delete[] memory_reserve;
  memory_reserve = nullptr;
  std::set_new_handler(nullptr);  // a second failure ends at once
  FatalError("out of memory");
}

// One frame; the beeps in it ring once.
void PresentFrame() {
  TextConsole& c = Console();
  Backend().Present(c.screen, c.dac);
  c.screen.pending_beeps = 0;
}

}  // namespace

void CheckBreak() {
  int error = 0;
  if (BreakRequested() || ConsoleFailure(error) != nullptr) ActOnBreak();
}

void UseConsoleBackend(ConsoleBackend* backend) {
  TextConsole& c = Console();
  c.backend = backend;
  c.screen = pc::ScreenModel{};
  c.dac = pc::VgaDac{};
  c.pending_scan = -1;
  c.end_hooks.clear();
  c.ending = false;
  c.wait_deadline_ms.reset();
  ClearBreak();
  ClearConsoleFailure();
}

void InitConsole() {
  // The screen keeps what it shows; a fresh terminal picture is blank, light
  // grey on black, and those are the colours of the cell under the cursor.
  TextConsole& c = Console();
  const pc::Cell& under = c.screen.At(c.screen.cursor_column, c.screen.cursor_row);
  c.screen.foreground = under.attribute & 0x0F;
  c.screen.background = (under.attribute >> 4) & 0x07;
  if (memory_reserve == nullptr) memory_reserve = new char[kMemoryReserveBytes];
  std::set_new_handler(OnOutOfMemory);
  Backend().Open();
}

void ClearScreen() { Console().screen.Clear(); }

void MoveCursor(int column, int row) { Console().screen.MoveCursor(column, row); }

void SetForeground(std::uint8_t colour) { Console().screen.SetForeground(colour); }

void SetBackground(std::uint8_t colour) { Console().screen.SetBackground(colour); }

void WriteChar(std::uint8_t byte) {
  CheckBreak();
  Console().screen.WriteChar(byte);
}

void WriteText(std::string_view text) {
  CheckBreak();
  for (char ch : text) Console().screen.WriteChar(static_cast<std::uint8_t>(ch));
}

void WriteLineEnd() {
  WriteChar(13);
  WriteChar(10);
}

std::uint8_t GetKey() {
  TextConsole& c = Console();
  CheckBreak();
  if (c.pending_scan >= 0) {
    const auto scan = static_cast<std::uint8_t>(c.pending_scan);
    c.pending_scan = -1;
    return scan;
  }
  PresentFrame();
  const std::optional<pc::PcKey> key = Backend().ReadKey();
  if (!key) ActOnBreak();
  CheckBreak();
  if (key->code == pc::pc_key::kExtended) c.pending_scan = key->scan;
  return key->code;
}

void WaitMs(unsigned ms) {
  CheckBreak();
  if (ms == 0) return;
  TextConsole& c = Console();
  ConsoleBackend& b = Backend();
  const std::uint64_t now_ms = b.NowMs();
  // Waits in a row keep their beat: each counts from the deadline of the one
  // before, so that neither the sleeps' slack nor the work between them adds
  // up over the 64 waits of a fade. A wait that starts a whole wait or more
  // after that deadline (a key was awaited in between) counts from now.
  const bool in_step = c.wait_deadline_ms && now_ms < *c.wait_deadline_ms + ms;
  const std::uint64_t until_ms = (in_step ? *c.wait_deadline_ms : now_ms) + ms;
  c.wait_deadline_ms = until_ms;
  PresentFrame();
  for (std::uint64_t at_ms = b.NowMs(); at_ms < until_ms; at_ms = b.NowMs()) {
    b.SleepMs(static_cast<unsigned>(until_ms - at_ms));
    CheckBreak();
  }
}

void SeedRandomFromClock() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  Console().random.seed(static_cast<std::mt19937::result_type>(
      std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
}

int RandomBelow(int n) {
  if (n <= 1) return 0;
  std::uniform_int_distribution<int> pick(0, n - 1);
  return pick(Console().random);
}

void ExitProgram(int exit_code) {
  ConsoleBackend& b = Backend();
  PresentFrame();
  RunEndHooks();
  b.Close();
  b.Terminate(exit_code);
  std::abort();
}

void PortOut(std::uint16_t port, std::uint8_t value) { Console().dac.Out(port, value); }

std::uint8_t PortIn(std::uint16_t port) { return Console().dac.In(port); }

void RunError(int code, std::string_view site) {
  ConsoleBackend& b = Backend();
  RunEndHooks();
  b.Close();
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", code & 0xFF);
  std::string report = "Runtime error ";
  report += digits;
  report += " at ";
  report += pc::TerminalText(site);  // it may quote the magazine file or the command line
  report += ".\r\n";
  b.WriteStdout(report);
  if (after_report_hook != nullptr) after_report_hook(code, site);
  b.Terminate(code);
  std::abort();
}

void FatalError(std::string_view what, int error) {
  ConsoleBackend& b = Backend();
  RunEndHooks();
  b.Close();
  std::string line = "trimel: ";
  line += pc::TerminalText(what);
  if (error != 0) {
    line += ": ";
    line += std::strerror(error);
  }
  line += "\n";
  std::fflush(stdout);
  std::fputs(line.c_str(), stderr);
  b.Terminate(1);
  std::abort();
}

void AtProgramEnd(void (*hook)()) { Console().end_hooks.push_back(hook); }

void AfterRunErrorReport(void (*hook)(int code, std::string_view site)) { after_report_hook = hook; }

pc::ScreenModel& Screen() { return Console().screen; }

pc::VgaDac& Dac() { return Console().dac; }

}  // namespace platform::console
