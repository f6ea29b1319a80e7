// Keys of the page as the PC keyboard gives them: a browser's key press (its
// physical key, the character the layout puts on it, and the modifiers) in,
// PC codes out, by the same rules as the terminal's and the window's keys.
// Pure.
#pragma once

#include <string_view>

#include "platform/pc/key_codes.h"

namespace platform::web {

// The modifiers of a key press, as the page reads them off the event.
struct PageModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool alt_graph = false;  // the layout's third level: types its character
  bool meta = false;       // the system's key: never the PC's
  bool num_lock = false;
};

struct PageKey {
  enum class Kind {
    kBrowser,           // not the reader's: the browser does with it what it does
    kKey,               // key below, for the PC's keyboard buffer
    kBreak,             // Ctrl+Break
    kToggleFullScreen,  // Alt+Enter
    // Ctrl+C (with Shift too): in a browser it means copy, so the page
    // copies the screen's text rather than stopping the reader.
    kCopyScreen,
  };
  Kind kind = Kind::kBrowser;
  pc::PcKey key{};
  bool operator==(const PageKey&) const = default;
};

// A key press. code names the physical key as the browser does ("ArrowUp",
// "KeyA", "Numpad7", "F10"); key is what it types (one character, UTF-8) or
// its name ("Enter", "Dead", "Shift"). Every key the PC's keyboard has is
// the reader's, except the browser's own ways to move the focus (Tab),
// reload, zoom, go back, switch tabs, open its tools or leave full screen,
// and every key with the system's key held.
PageKey MapPageKey(std::string_view code, std::string_view key, PageModifiers modifiers);

}  // namespace platform::web
