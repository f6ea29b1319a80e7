#include "platform/console/emergency_end.h"

namespace platform::console {
namespace {

// Set before the signal handlers are installed, read by them.
void (*volatile emergency_end_hook)() = nullptr;

}  // namespace

void AtEmergencyEnd(void (*hook)()) { emergency_end_hook = hook; }

void RunEmergencyEndHook() {
  void (*hook)() = emergency_end_hook;
  if (hook != nullptr) hook();
}

}  // namespace platform::console
