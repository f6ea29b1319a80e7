/*
 * Holds one flag that stays raised until ClearBreak.
 */
#include "platform/console/ctrl_break.h"

#include <csignal>

namespace platform::console {
namespace {

// A signal handler may store to this type.
volatile std::sig_atomic_t break_requested = 0;

}  // namespace

void RequestBreak() { break_requested = 1; }

bool BreakRequested() { return break_requested != 0; }

void ClearBreak() { break_requested = 0; }

}  // namespace platform::console
