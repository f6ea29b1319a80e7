// The text console: an 80 x 25 colour text screen, the keyboard, a wait,
// random numbers and the end of the program. Positions are (column, row)
// from (1, 1); one pair of current colours applies to all that is written.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console/console_backend.h"
#include "platform/pc/screen_model.h"
#include "platform/pc/vga_dac.h"

namespace platform::console {

// Chooses the backend that the console shows through and reads keys from,
// and starts the console afresh: a blank screen, the standard DAC, no hooks,
// no Ctrl-Break. The program chooses before InitConsole; nullptr leaves only
// the model and the DAC usable.
void UseConsoleBackend(ConsoleBackend* backend);

void InitConsole();
void ClearScreen();
void MoveCursor(int column, int row);
void SetForeground(std::uint8_t colour);
void SetBackground(std::uint8_t colour);
void WriteChar(std::uint8_t byte);
void WriteText(std::string_view text);
void WriteLineEnd();
std::uint8_t GetKey();
void WaitMs(unsigned ms);
void SeedRandomFromClock();
int RandomBelow(int n);
[[noreturn]] void ExitProgram(int exit_code);

// The VGA ports, as the palette fader reaches the DAC.
void PortOut(std::uint16_t port, std::uint8_t value);
std::uint8_t PortIn(std::uint16_t port);

// The run-time error report: "Runtime error NNN at SITE." on standard
// output once the terminal is back, and NNN as exit code.
[[noreturn]] void RunError(int code, std::string_view site);

// The console itself failed (a wait, the keyboard, memory): the end hooks,
// the terminal given back, then "trimel: WHAT: <the system's reason>" on
// standard error and exit status 1. error 0 gives no reason.
[[noreturn]] void FatalError(std::string_view what, int error = 0);

// Work that must happen on every way out that the program controls (normal
// end, run-time error, Ctrl-Break): the music stops, say. Run in reverse
// order of registration, before the terminal is given back.
void AtProgramEnd(void (*hook)());

// Runs after the run-time error report has been written: a hint about what
// to do. Only one; the last set wins.
void AfterRunErrorReport(void (*hook)(int code, std::string_view site));

// Ends the program as Ctrl-Break does if it has arrived: for work that runs
// long without keys, writes or waits (reading a large file, say).
void CheckBreak();

// The model and the DAC, for the presenter's tests and for inspection.
pc::ScreenModel& Screen();
pc::VgaDac& Dac();

}  // namespace platform::console
