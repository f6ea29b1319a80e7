// The full-screen etiquette: the terminal's modes saved and given back on
// every way out, the alternate screen, and the signals. Handlers only restore
// the terminal (with async-signal-safe calls) or note what happened and wake
// the main loop through a self-pipe; they never draw.
#pragma once

#include <string_view>

#include "platform/terminal/presenter.h"
#include "platform/terminal/restore_sequence.h"

namespace platform::terminal {

// Ends the program with a one-line message on standard error unless standard
// input and output are both terminals.
void RequireTerminal();

// Remembers the terminal's modes as found, for every way out; false when
// the terminal does not say.
bool SaveModes();
// Puts the saved modes back.
void RestoreModes();
// After the keyboard has set its raw modes: Ctrl-Z suspends, as in every
// full-screen program, rather than arriving as a key. False when the
// terminal refuses the modes.
bool AllowSuspend();

// From now on the terminal is written on a file description of the
// reader's own that never blocks, where the terminal can be opened again;
// the shell's stays as it is. Before any handler is installed.
void OpenOutput();
// The terminal on standard input opened again for reading, on a description
// of the caller's own that never blocks (a read there cannot wait for a
// line, whatever the modes a suspend left); -1 where it cannot be.
int OpenInput();

// The alternate screen with the cursor hidden (false when the terminal
// cannot be written); and back to the main screen with colours and cursor
// as the user had them, the keypad and the palette too.
bool EnterScreen();
void LeaveScreen();
// The same after output may have been cut anywhere: in an escape or a
// UTF-8 sequence, inside synchronized output. Async-signal-safe.
void LeaveScreenAfterAFault();
// The bytes that give the screen back from any cut of a frame.
std::string_view EmergencyRestore();

// The keyboard may put the keypad in application mode: every way out writes
// normal_mode (the terminal's rmkx), with the screen or, before the screen
// is taken, alone. False when it is too long to keep.
bool KeypadInUse(std::string_view normal_mode = kKeypadNormalMode);

// The picture sets the terminal's palette: every way out writes restore,
// the bytes that give it back (ESC ] R on the Linux console, the entries as
// the terminal reported them elsewhere). False when they are too long to keep.
bool PaletteInUse(std::string_view restore);
// The Linux console's own palette back.
inline constexpr std::string_view kResetConsolePalette = "\x1b]R";

// The terminal has gone for good (hung up, EIO): ends the program as
// SIGHUP does, the terminal given back as far as it still can be.
[[noreturn]] void HangUp();

// From now on every signal that would end the program restores the terminal
// first and then ends it the same way; SIGPIPE and SIGXFSZ are ignored.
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

// All of the bytes to the terminal, however many writes that takes, waiting
// while it cannot take more; false when it fails for good. Once Ctrl-Break
// has come, a wait gives way to it, and the writes of the way out wait a
// second at most, as a signal's end does.
bool WriteAll(std::string_view bytes);
// Whether a write was cut short since Ctrl-Break: the terminal is not
// taking what it is sent, and no answer to it is to be waited for.
bool OutputCut();

}  // namespace platform::terminal
