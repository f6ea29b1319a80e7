#include "platform/terminal/backend.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console/ctrl_break.h"
#include "platform/console/failure.h"
#include "platform/terminal/facts.h"
#include "platform/terminal/full_screen.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/palette.h"
#include "platform/terminal/presenter.h"

namespace platform {
namespace {

// A start that failed part way: what was changed so far is given back
// before the one-line reason on standard error.
[[noreturn]] void StartFailed(Keyboard& keyboard, const char* reason, int error) {
  keyboard.Close();  // keypad mode off, the keyboard's modes back
  // The keypad's normal mode with the screen, and the modes as found,
  // whatever the start did.
  terminal::LeaveScreenAfterAFault();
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
  FoundPalette found_palette{};  // the terminal's own, as it reported it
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
  terminal::OpenOutput();
  terminal::InstallSignalHandlers();
  terminal::KeypadInUse();
  Keyboard& keyboard = state_->keyboard;
  errno = 0;
  if (!keyboard.Open()) StartFailed(keyboard, "cannot read the keyboard of this terminal", 0);
  if (!terminal::AllowSuspend()) StartFailed(keyboard, "cannot set the modes of this terminal", errno);
  if (!terminal::EnterScreen()) StartFailed(keyboard, "cannot write to this terminal", errno);
  const TerminalTraits traits = DecideTraits(GatherTerminalFacts());
  if (traits.colour_mode == ColourMode::kLinuxConsole) terminal::PaletteInUse(terminal::kResetConsolePalette);
  const bool utf8 = traits.charset.empty();
  state_->presenter =
      Presenter(traits.colour_mode, terminal::QuerySize(),
                utf8 ? GlyphSet::Utf8() : GlyphSet::ForCharset(traits.charset, traits.line_drawing));
  // The DEC line-drawing set too is drawn two columns wide where a terminal
  // takes ambiguous characters so; an ASCII stand-in never is.
  state_->presenter.Ask(TerminalQuestions{.glyph_width = true, .palette = traits.palette_query});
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
  if (repaint) Repaint();
}

// The last frame again, as far as the terminal does not show it already.
void TerminalBackend::Repaint() {
  if (state_->have_frame &&
      !terminal::WriteAll(state_->presenter.Frame(state_->last_screen, state_->last_dac))) {
    terminal::HangUp();
  }
}

// Hands the terminal's answers to the presenter; true when what it shows
// changes with them.
bool TerminalBackend::TakeReplies() {
  Presenter& presenter = state_->presenter;
  FoundPalette& palette = state_->found_palette;
  bool changed = false;
  while (const std::optional<TerminalReply> reply = state_->keyboard.TakeReply()) {
    if (reply->kind == TerminalReply::Kind::kCursorPosition) {
      const bool notice = presenter.ShowsNotice();
      presenter.GlyphWidthFound(reply->column - 1);  // asked from column 1
      changed = changed || notice != presenter.ShowsNotice();
    } else if (palette.Take(reply->text) && palette.Complete() && presenter.AsksPalette() &&
               terminal::PaletteInUse(palette.RestoreBytes())) {
      presenter.UseTerminalPalette();
      changed = true;
    }
  }
  return changed;
}

void TerminalBackend::Present(const ScreenModel& screen, const VgaDac& dac) {
  if (!state_->open) return;
  TakeSignalEvents(false);
  ReadTyped(false);  // typed while the program worked on this frame
  // A frame is never dropped: the cells it shows are what the presenter
  // will compare the next frame with.
  if (!terminal::WriteAll(state_->presenter.Frame(screen, dac))) terminal::HangUp();
  state_->last_screen = screen;
  state_->last_screen.pending_beeps = 0;  // rung once
  state_->last_dac = dac;
  state_->have_frame = true;
}

// The console is showing a notice ("needs 80x25", say) rather than the picture.
bool TerminalBackend::ShowsNotice() const { return state_->presenter.ShowsNotice(); }

// Reads what the terminal has typed, without waiting. While the notice
// shows, keys are read and dropped: nothing acts unseen. An answer that
// changes the picture repaints it at once when read during a wait
// (readable), not on the way to a frame. False when the read failed (raised).
bool TerminalBackend::ReadTyped(bool readable) {
  Keyboard& keyboard = state_->keyboard;
  if (keyboard.Read(NowMs(), readable) == Keyboard::ReadResult::kFailed) {
    RaiseConsoleFailure("cannot read the keyboard", errno);
    return false;
  }
  if (TakeReplies() && readable) Repaint();
  if (ShowsNotice()) keyboard.Drop();
  return true;
}

// Waits up to timeout_ms (-1: for ever) for typing or a signal, and reads
// what was typed. False when the wait or the read failed (raised).
bool TerminalBackend::WaitForInput(int timeout_ms) {
  const int keyboard_fd = state_->open ? state_->keyboard.Fd() : -1;
  pollfd fds[2] = {{keyboard_fd, POLLIN, 0}, {terminal::WakeFd(), POLLIN, 0}};
  const int ready = keyboard_fd >= 0 ? poll(fds, 2, timeout_ms) : poll(&fds[1], 1, timeout_ms);
  if (ready < 0) {
    if (errno == EINTR) return true;
    RaiseConsoleFailure("a wait for the terminal failed", errno);
    return false;
  }
  if (fds[1].revents != 0) terminal::DrainWake();
  if (keyboard_fd >= 0 && fds[0].revents != 0) return ReadTyped(true);
  return true;
}

std::optional<PcKey> TerminalBackend::ReadKey() {
  if (!state_->open) return std::nullopt;
  Keyboard& keyboard = state_->keyboard;
  for (;;) {
    if (BreakRequested()) return std::nullopt;
    TakeSignalEvents(true);
    const std::uint64_t now_ms = NowMs();
    if (const std::optional<PcKey> key = keyboard.Take(now_ms)) {
      if (!ShowsNotice()) return key;
      continue;
    }
    if (keyboard.Gone()) terminal::HangUp();  // no more keys will come
    int timeout_ms = -1;
    if (const std::optional<std::uint64_t> deadline_ms = keyboard.EscapeDeadline()) {
      timeout_ms = *deadline_ms > now_ms ? static_cast<int>(*deadline_ms - now_ms) : 0;
    }
    if (!WaitForInput(timeout_ms)) return std::nullopt;
  }
}

void TerminalBackend::DropKeys() { state_->keyboard.Drop(); }

// Typing is read during every wait, so that each byte is stamped with the
// time it came however long the program takes to ask for a key.
void TerminalBackend::SleepMs(unsigned ms) {
  const std::uint64_t until_ms = NowMs() + ms;
  for (;;) {
    if (BreakRequested()) return;
    if (state_->open) TakeSignalEvents(true);
    const std::uint64_t now_ms = NowMs();
    if (now_ms >= until_ms) return;
    if (!WaitForInput(static_cast<int>(until_ms - now_ms))) return;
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
  terminal::WriteAll(text);
}

void TerminalBackend::Terminate(int exit_code) {
  std::fflush(stdout);
  std::exit(exit_code);
}

}  // namespace platform
