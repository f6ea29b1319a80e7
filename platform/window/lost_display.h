// A display that goes away under the window: Xlib's own answer is exit(),
// whose handlers call back into SDL on the dead connection, which then spins
// there for ever. The reader ends at once instead.
#pragma once

namespace platform {

// From now on a lost X display ends the program at once: one line on
// standard error, then end_hook (async-signal-safe; may be null), then exit
// status 1, with no exit handler run. Nothing when SDL's video is not on X.
void EndAtOnceWhenTheDisplayIsLost(void (*end_hook)());

}  // namespace platform
