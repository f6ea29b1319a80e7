/*
 * Keeps the latest failure raised; reading it does not clear it.
 */
#include "platform/console/failure.h"

namespace platform::console {
namespace {

struct Failure {
  // Only the pointer is kept, so the text must outlive it.
  const char* what = nullptr;
  int error = 0;
};

Failure failure;

}  // namespace

void RaiseConsoleFailure(const char* what, int error) { failure = Failure{what, error}; }

const char* ConsoleFailure(int& error) {
  error = failure.error;
  return failure.what;
}

void ClearConsoleFailure() { failure = Failure{}; }

}  // namespace platform::console
