// The one seam between the console operations and the outside world. The
// program chooses the backend (the terminal, say); tests use an in-memory one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pc/key_codes.h"
#include "platform/pc/screen_model.h"
#include "platform/pc/vga_dac.h"

namespace platform::console {

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

  // Takes the display and the keyboard. A backend that cannot (no terminal)
  // says why and ends the program.
  virtual void Open() = 0;
  // Shows the model through the DAC: one frame.
  virtual void Present(const pc::ScreenModel& screen, const pc::VgaDac& dac) = 0;
  // Waits for a key. Empty when Ctrl-Break arrived instead.
  virtual std::optional<pc::PcKey> ReadKey() = 0;
  // Forgets keys typed ahead.
  virtual void DropKeys() = 0;
  // Sleeps; may return early once Ctrl-Break is pending.
  virtual void SleepMs(unsigned ms) = 0;
  // Milliseconds on a monotonic clock.
  virtual std::uint64_t NowMs() = 0;
  // Gives the display back as it was found. Safe to call twice.
  virtual void Close() = 0;
  // Writes to standard output; only ever after Close.
  virtual void WriteStdout(std::string_view text) = 0;
  // Ends the process with this exit code.
  [[noreturn]] virtual void Terminate(int exit_code) = 0;
};

}  // namespace platform::console
