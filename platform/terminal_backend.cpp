#include "platform/terminal_backend.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console_failure.h"
#include "platform/ctrl_break.h"
#include "platform/keyboard.h"
#include "platform/presenter.h"
#include "platform/terminal.h"
#include "platform/terminal_facts.h"

namespace platform {
namespace {

// A start that failed part way: what was changed so far is given back
// before the one-line reason on standard error.
[[noreturn]] void StartFailed(Keyboard& keyboard, const char* reason, int error) {
  terminal::LeaveScreenAfterAFault();
  keyboard.Close();  // keypad mode off, libtermkey's modes back
  // libtermkey leaves the keypad on and the modes raw when its own start
  // fails; the modes as found and the keypad's normal mode, whatever it did.
  terminal::WriteAll(STDOUT_FILENO, "\x1b[?1l\x1b>");
  terminal::RestoreModes();
  terminal::RemoveSignalHandlers();
  std::fprintf(stderr, "trimel: %s%s%s\n", reason, error != 0 ? ": " : "",
               error != 0 ? std::strerror(error) : "");
  std::exit(1);
}

}  // namespace

struct TerminalBackend::State {
  bool open = false;
  Keyboard keyboard;
  Presenter presenter{ColourMode::kTrueColour};
  // The last frame asked for, to repaint from after a resize or a resume
  // while the program waits.
  bool have_frame = false;
  ScreenModel last_screen{};
  VgaDac last_dac{};
};

TerminalBackend::TerminalBackend() : state_(std::make_unique<State>()) {}

TerminalBackend::~TerminalBackend() { Close(); }

void TerminalBackend::Open() {
  if (state_->open) return;
  terminal::RequireTerminal();
  if (!terminal::SaveModes()) {
    std::fprintf(stderr, "trimel: cannot read the modes of this terminal: %s\n", std::strerror(errno));
    std::exit(1);
  }
  terminal::InstallSignalHandlers();
  Keyboard& keyboard = state_->keyboard;
  errno = 0;
  if (!keyboard.Open()) StartFailed(keyboard, "cannot read the keyboard of this terminal", 0);
  if (!terminal::AllowSuspend()) StartFailed(keyboard, "cannot set the modes of this terminal", errno);
  if (!terminal::EnterScreen()) StartFailed(keyboard, "cannot write to this terminal", errno);
  const TerminalTraits traits = DecideTraits(GatherTerminalFacts());
  if (traits.colour_mode == ColourMode::kLinuxConsole) terminal::PaletteInUse();
  state_->presenter = Presenter(
      traits.colour_mode, terminal::QuerySize(),
      traits.charset.empty() ? GlyphSet::Utf8() : GlyphSet::ForCharset(traits.charset, traits.line_drawing));
  state_->open = true;
}

// Acts on what the signal handlers noted; repaints at once when the program
// is waiting rather than about to present.
void TerminalBackend::TakeSignalEvents(bool repaint) {
  const terminal::SignalEvents events = terminal::TakeSignalEvents();
  if (!events.resized && !events.resumed) return;
  if (events.resumed) {
    state_->keyboard.Restart();
    terminal::AllowSuspend();
    terminal::EnterScreen();
  }
  state_->presenter.Resize(terminal::QuerySize());
  if (repaint && state_->have_frame &&
      !terminal::WriteAll(STDOUT_FILENO, state_->presenter.Frame(state_->last_screen, state_->last_dac))) {
    terminal::HangUp();
  }
}

void TerminalBackend::Present(const ScreenModel& screen, const VgaDac& dac) {
  if (!state_->open) return;
  TakeSignalEvents(false);
  // A frame is never dropped: the cells it shows are what the presenter
  // will compare the next frame with.
  if (!terminal::WriteAll(STDOUT_FILENO, state_->presenter.Frame(screen, dac))) terminal::HangUp();
  state_->last_screen = screen;
  state_->last_screen.pending_beeps = 0;  // rung once
  state_->last_dac = dac;
  state_->have_frame = true;
}

std::optional<PcKey> TerminalBackend::ReadKey() {
  if (!state_->open) return std::nullopt;
  Keyboard& keyboard = state_->keyboard;
  for (;;) {
    if (BreakRequested()) return std::nullopt;
    TakeSignalEvents(true);
    PcKey key;
    const Keyboard::Next next = keyboard.Take(key);
    if (next == Keyboard::Next::kKey) return key;
    if (next == Keyboard::Next::kGone) terminal::HangUp();  // no more keys will come
    pollfd fds[2] = {{keyboard.Fd(), POLLIN, 0}, {terminal::WakeFd(), POLLIN, 0}};
    const int timeout_ms = next == Keyboard::Next::kMaybeEscape ? keyboard.EscapeWaitMs() : -1;
    const int ready = poll(fds, 2, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      RaiseConsoleFailure("a wait for the terminal failed", errno);
      return std::nullopt;
    }
    if (ready == 0) {
      if (const std::optional<PcKey> escape = keyboard.TakeForced()) return escape;
      continue;
    }
    if (fds[1].revents != 0) terminal::DrainWake();
    if (fds[0].revents != 0 && !keyboard.Read()) {
      if (errno == EIO) terminal::HangUp();
      RaiseConsoleFailure("cannot read the keyboard", errno);
      return std::nullopt;
    }
  }
}

void TerminalBackend::DropKeys() { state_->keyboard.Drop(); }

void TerminalBackend::SleepMs(unsigned ms) {
  const std::uint64_t until_ms = NowMs() + ms;
  for (;;) {
    if (BreakRequested()) return;
    if (state_->open) TakeSignalEvents(true);
    const std::uint64_t now_ms = NowMs();
    if (now_ms >= until_ms) return;
    pollfd wake{terminal::WakeFd(), POLLIN, 0};
    const int ready = poll(&wake, 1, static_cast<int>(until_ms - now_ms));
    if (ready < 0 && errno != EINTR) {
      RaiseConsoleFailure("a wait for the terminal failed", errno);
      return;
    }
    if (ready > 0) terminal::DrainWake();
  }
}

std::uint64_t TerminalBackend::NowMs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

void TerminalBackend::Close() {
  if (!state_->open) return;
  state_->open = false;
  terminal::LeaveScreen();
  state_->keyboard.Close();  // keypad mode off, modes back
  terminal::RestoreModes();
  terminal::RemoveSignalHandlers();
}

void TerminalBackend::WriteStdout(std::string_view text) {
  std::fflush(stdout);
  terminal::WriteAll(STDOUT_FILENO, text);
}

void TerminalBackend::Terminate(int exit_code) {
  std::fflush(stdout);
  std::exit(exit_code);
}

}  // namespace platform
