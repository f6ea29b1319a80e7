// A failure of what the console stands on (a wait, the keyboard) that a
// backend meets. The backend raises it and returns as for Ctrl-Break; the
// console ends the program with it, as a one-line error, at its next key,
// write or wait.
#pragma once

namespace platform::console {

// What failed, in a user's words, and the system's errno (0 for none).
void RaiseConsoleFailure(const char* what, int error);
// The failure raised; nullptr when none was.
const char* ConsoleFailure(int& error);
// Lowers it for a console made afresh.
void ClearConsoleFailure();

}  // namespace platform::console
