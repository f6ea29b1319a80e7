// Work for the ends by a signal (every signal whose default ends the
// program, and a terminal gone for good, which ends as SIGHUP does): the
// program sets it, the backend's handler runs it once the terminal is back,
// before the signal's own end.
#pragma once

namespace platform::console {

// The hook must be async-signal-safe. Only one; the last set wins.
void AtEmergencyEnd(void (*hook)());
// Called by the fatal-signal handlers; async-signal-safe.
void RunEmergencyEndHook();

}  // namespace platform::console
