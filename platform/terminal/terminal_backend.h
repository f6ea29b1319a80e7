// The console on a real terminal: the presenter, the keyboard and the
// full-screen etiquette behind the ConsoleBackend seam.
#pragma once

#include <memory>

#include "platform/console/console_backend.h"

namespace platform::terminal {

class TerminalBackend final : public console::ConsoleBackend {
 public:
  TerminalBackend();
  ~TerminalBackend() override;

  void Open() override;
  void Present(const pc::ScreenModel& screen, const pc::VgaDac& dac) override;
  std::optional<pc::PcKey> ReadKey() override;
  void DropKeys() override;
  void SleepMs(unsigned ms) override;
  std::uint64_t NowMs() override;
  void Close() override;
  void WriteStdout(std::string_view text) override;
  [[noreturn]] void Terminate(int exit_code) override;

 private:
  void TakeSignalEvents(bool repaint);
  bool ShowsNotice() const;
  bool TakeReplies();
  bool TakeWidthAnswer();
  bool TakeColours();
  bool LinkBusy();
  void Draw();
  bool ReadTyped(bool readable);
  bool WaitForInput(int timeout_ms);

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform::terminal
