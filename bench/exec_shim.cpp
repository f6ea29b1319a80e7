// Starts the program that BENCH_EXEC names, with its arguments, separated
// by the unit separator (0x1F). The pseudo-terminal harness starts a
// program without arguments; the peers need theirs. trimel is started the
// same way, so that the shim's cost falls on both sides alike.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

int main() {
  const char* spec = std::getenv("BENCH_EXEC");
  if (spec == nullptr || *spec == '\0') return 127;
  static char words[4096];
  std::strncpy(words, spec, sizeof words - 1);
  char* argv[32] = {};
  int argc = 0;
  for (char* at = words; at != nullptr && argc < 31;) {
    argv[argc++] = at;
    at = std::strchr(at, '\x1f');
    if (at != nullptr) *at++ = '\0';
  }
  unsetenv("BENCH_EXEC");
  execv(argv[0], argv);
  return 127;
}
