// What the window needs of X itself, below SDL: the display going away,
// and a desktop with no window manager to make a window full screen.
#pragma once

struct SDL_Window;

namespace platform::window {

// From now on a lost X display ends the program at once: one line on
// standard error, then end_hook (async-signal-safe; may be null), then exit
// status 1, with no exit handler run. Xlib's own answer is exit(), whose
// handlers call back into SDL on the dead connection, which then spins
// there for ever. Nothing when the window is not on X.
void EndAtOnceWhenTheDisplayIsLost(SDL_Window* window, void (*end_hook)());

// The window is on an X display where no window manager makes windows full
// screen (none at all, or one without the EWMH full-screen state): SDL's
// asking for full screen would change only its own idea of the window's
// size, and the picture would be drawn off centre into the unchanged window.
// The window is then moved and sized by hand.
bool FullScreenByHand(SDL_Window* window);

}  // namespace platform::window
