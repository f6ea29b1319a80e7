// The keyboard: libtermkey on standard input, its keys handed out as the
// PC's. The caller waits on Fd(); this only reads when told there is input.
#pragma once

#include <optional>

#include "platform/console_backend.h"

struct TermKey;

namespace platform {

class Keyboard {
 public:
  Keyboard() = default;
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;
  ~Keyboard() { Close(); }

  // Raw modes and keypad mode on the terminal on standard input.
  bool Open();
  // Keypad mode and the modes as they were found.
  void Close();
  // After a suspend: the modes as the shell left them saved anew, raw again.
  void Restart();
  int Fd() const;

  enum class Next {
    kKey,          // here it is
    kNothing,      // nothing typed yet
    kMaybeEscape,  // an Escape that may begin a longer key; wait EscapeWaitMs
    kGone,         // the terminal has hung up
  };
  // The next key from what has been read, keys the PC does not have skipped.
  Next Take(PcKey& key);
  // Once the escape wait is over: what has been read, as a key (Escape).
  std::optional<PcKey> TakeForced();
  int EscapeWaitMs() const;
  // Reads what the terminal has; false when the terminal is gone.
  bool Read();
  // Forgets everything typed ahead, read or not.
  void Drop();

 private:
  TermKey* termkey_ = nullptr;
};

}  // namespace platform
