// Placeholder until the terminal presenter lands.
#include "platform/terminal_backend.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace platform {

struct TerminalBackend::State {};

TerminalBackend::TerminalBackend() : state_(std::make_unique<State>()) {}
TerminalBackend::~TerminalBackend() = default;
void TerminalBackend::Open() {}
void TerminalBackend::Present(const ScreenModel&, const VgaDac&) {}
std::optional<PcKey> TerminalBackend::ReadKey() {
  unsigned char c = 0;
  if (read(0, &c, 1) != 1) return PcKey{27, 0};
  return PcKey{c, 0};
}
void TerminalBackend::DropKeys() {}
void TerminalBackend::SleepMs(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
std::uint64_t TerminalBackend::NowMs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}
void TerminalBackend::Close() {}
void TerminalBackend::WriteStdout(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }
void TerminalBackend::Terminate(int exit_code) {
  std::fflush(stdout);
  std::exit(exit_code);
}

}  // namespace platform
