#include "platform/keyboard.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/key_map.h"

namespace platform {

bool Keyboard::Open() {
  // libtermkey's terminfo loader aborts on an unset TERM; an empty one makes
  // it decode the common xterm sequences without terminfo.
  if (std::getenv("TERM") == nullptr) setenv("TERM", "", 0);
  if (termkey_ == nullptr) termkey_ = termkey_new(STDIN_FILENO, kTermKeyFlags);
  return termkey_ != nullptr;
}

void Keyboard::Close() {
  if (termkey_ == nullptr) return;
  termkey_destroy(termkey_);
  termkey_ = nullptr;
}

void Keyboard::Restart() {
  if (termkey_ == nullptr) return;
  termkey_stop(termkey_);
  termkey_start(termkey_);
}

int Keyboard::Fd() const { return termkey_ != nullptr ? termkey_get_fd(termkey_) : -1; }

int Keyboard::EscapeWaitMs() const { return termkey_ != nullptr ? termkey_get_waittime(termkey_) : 0; }

Keyboard::Next Keyboard::Take(PcKey& key) {
  if (termkey_ == nullptr) return Next::kNothing;
  for (;;) {
    TermKeyKey decoded{};
    switch (termkey_getkey(termkey_, &decoded)) {
      case TERMKEY_RES_KEY:
        if (const std::optional<PcKey> pc = MapKey(decoded)) {
          key = *pc;
          return Next::kKey;
        }
        continue;  // a key the PC does not have
      case TERMKEY_RES_AGAIN:
        return Next::kMaybeEscape;
      case TERMKEY_RES_EOF:
        return Next::kGone;
      default:
        return Next::kNothing;
    }
  }
}

std::optional<PcKey> Keyboard::TakeForced() {
  if (termkey_ == nullptr) return std::nullopt;
  TermKeyKey decoded{};
  if (termkey_getkey_force(termkey_, &decoded) != TERMKEY_RES_KEY) return std::nullopt;
  return MapKey(decoded);
}

bool Keyboard::Read() {
  if (termkey_ == nullptr) return false;
  // End of file shows as TERMKEY_RES_EOF from the next Take.
  return termkey_advisereadable(termkey_) != TERMKEY_RES_ERROR;
}

void Keyboard::Drop() {
  if (termkey_ == nullptr) return;
  tcflush(STDIN_FILENO, TCIFLUSH);
  TermKeyKey decoded{};
  while (termkey_getkey_force(termkey_, &decoded) == TERMKEY_RES_KEY) {
  }
}

}  // namespace platform
