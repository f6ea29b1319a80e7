// The full-screen etiquette: the terminal's modes saved and given back on
// every way out, the alternate screen, and the signals. Handlers only restore
// the terminal (with async-signal-safe calls) or note what happened and wake
// the main loop through a self-pipe; they never draw.
#pragma once

#include <string_view>

#include "platform/presenter.h"

namespace platform::terminal {

// Ends the program with a one-line message on standard error unless standard
// input and output are both terminals.
void RequireTerminal();

// Remembers the terminal's modes as found, for every way out.
void SaveModes();
// Puts the saved modes back.
void RestoreModes();
// After the keyboard has set its raw modes: Ctrl-Z suspends, as in every
// full-screen program, rather than arriving as a key.
void AllowSuspend();

// The alternate screen with the cursor hidden; and back to the main screen
// with colours and cursor as the user had them.
void EnterScreen();
void LeaveScreen();

// From now on a fatal signal restores the terminal before the program dies.
void InstallSignalHandlers();
void RemoveSignalHandlers();

// Readable when a signal has something for the main loop.
int WakeFd();
void DrainWake();

struct SignalEvents {
  bool resized = false;  // SIGWINCH
  bool resumed = false;  // SIGCONT: modes and screen to be taken again
};
SignalEvents TakeSignalEvents();

// The terminal's size now; 80 x 25 when it does not say.
TerminalSize QuerySize();

// All of the bytes, however many writes that takes.
void WriteAll(int fd, std::string_view bytes);

}  // namespace platform::terminal
