// Ctrl-Break as one flag. Whoever sees it arrive raises it (the Ctrl-C
// handler, a backend whose keyboard has gone); the console acts on it at its
// next key, write or wait.
#pragma once

namespace platform::console {

// Async-signal-safe.
void RequestBreak();
bool BreakRequested();
// Lowers the flag for a console made afresh.
void ClearBreak();

}  // namespace platform::console
