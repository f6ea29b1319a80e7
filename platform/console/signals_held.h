// Signals held back for a scope, where a handler that came in between
// would find a piece of work half done (a folder made but not yet noted,
// or its removal begun); they are delivered when the scope ends.
// Async-signal-safe.
#pragma once

#include <signal.h>

namespace platform::console {

class SignalsHeld {
 public:
  explicit SignalsHeld(const sigset_t& held) { sigprocmask(SIG_BLOCK, &held, &before_); }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

  // Every signal that can be held.
  static sigset_t All() {
    sigset_t all;
    sigfillset(&all);
    return all;
  }

 private:
  sigset_t before_{};
};

}  // namespace platform::console
