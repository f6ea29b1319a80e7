// The page's key presses as its script hands them to the reader
// (TrimelPageKey): the bits of the modifiers it reads off the event, and
// whose the reader says the key is. Both sides are written from this file:
// the backend includes it, and the build writes page_keys.js from it for the
// page's script (platform/web/CMakeLists.txt), which is why each value stands
// alone on its line in the form `inline constexpr int kName = value;`.
#pragma once

namespace platform::web::page_keys {

// The modifiers of a key press, a bit each.
inline constexpr int kShift = 1;
inline constexpr int kCtrl = 2;
inline constexpr int kAlt = 4;
inline constexpr int kAltGraph = 8;  // the layout's third level
inline constexpr int kMeta = 16;     // the system's key
inline constexpr int kNumLock = 32;

// Whose the key is.
inline constexpr int kBrowsersKey = 0;    // the browser does with it what it does
inline constexpr int kReadersKey = 1;     // the reader took it: the browser must not
inline constexpr int kFullScreenKey = 2;  // the reader's too: the page toggles full screen
inline constexpr int kCopyScreenKey = 3;  // the reader's too: the page copies the screen's text

}  // namespace platform::web::page_keys
