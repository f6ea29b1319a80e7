#include "platform/terminal/terminal_backend.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <utility>

#include "platform/console/ctrl_break.h"
#include "platform/console/failure.h"
#include "platform/terminal/facts.h"
#include "platform/terminal/full_screen.h"
#include "platform/terminal/palette.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/traits.h"

namespace platform::terminal {
namespace {

// DA1, which every terminal answers: asked after every frame, so that the
// answer tells when the terminal has taken the frame in.
constexpr std::string_view kAskAttributes = "\x1b[c";
// An answer this long overdue: the terminal has stopped answering, and
// frames go out as they come again until it answers once more.
constexpr std::uint64_t kPatienceMs = 5000;
constexpr std::size_t kQuestionsWithoutAnswer = 64;
// How long the end waits for the answers to the last frames.
constexpr std::uint64_t kCloseWaitMs = 1000;
// DECRPM's settings for a mode the terminal knows: set, reset, set for ever.
bool ModeKnown(int setting) { return setting >= 1 && setting <= 3; }
constexpr int kSynchronizedOutputMode = 2026;

// A start that failed part way: what was changed so far is given back
// before the one-line reason on standard error.
[[noreturn]] void StartFailed(TerminalInput& keyboard, const char* reason, int error) {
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

// Whether two frames show the same: the cells, the cursor and the colours
// the DAC gives them.
bool SamePicture(const pc::ScreenModel& screen, const pc::VgaDac& dac, const pc::ScreenModel& shown_screen,
                 const pc::VgaDac& shown_dac) {
  return screen.cells == shown_screen.cells && screen.cursor_column == shown_screen.cursor_column &&
         screen.cursor_row == shown_screen.cursor_row && dac.entries == shown_dac.entries;
}

}  // namespace

struct TerminalBackend::State {
  bool open = false;
  TerminalInput keyboard;
  Presenter presenter{ColourMode::kTrueColour};
  // The last frame asked for, to repaint from after a resize or a resume
  // while the program waits.
  bool have_frame = false;
  pc::ScreenModel last_screen{};
  pc::VgaDac last_dac{};
  FoundPalette found_palette{};  // the terminal's own, as it reported it
  bool palette_taken = false;    // the picture's colours are in the terminal's palette
  std::string cursor_restore{};  // the cursor's own colour, as the terminal reported it
  // Frames keep pace with the terminal, not with the program: while the
  // answer to the last frame's question is out, a new frame waits, and a
  // later one takes its place (a fade's levels whose time has passed are
  // never sent); it goes out when the answer comes. Until the terminal has
  // answered once, frames go out as they come.
  bool answers = false;
  std::deque<std::uint64_t> asked_ms{};  // when each unanswered question went out
  bool frame_waiting = false;            // the last frame asked for is not written yet
  // When each glyph-width question (CPR) still unanswered went out: a
  // cursor report is taken only as the answer to one of them, within the
  // patience, and before the device attributes asked behind it; any other
  // is typed input, which is no key.
  std::deque<std::uint64_t> width_asked_ms{};
  int waiting_beeps = 0;  // rung with it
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
  TerminalInput& keyboard = state_->keyboard;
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
  // Synchronized output is asked for everywhere, and used only where the
  // terminal says it knows it (the console ignores the question).
  state_->presenter.Ask(TerminalQuestions{.glyph_width = true,
                                          .palette = traits.palette_query,
                                          .synchronized_output = true,
                                          .cursor_colour = traits.xterm_questions,
                                          .terminal_name = traits.name_query});
  if (traits.margin_painted) state_->presenter.PaintMarginCells();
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
    state_->asked_ms.clear();  // answers given while stopped may be lost
  }
  state_->presenter.Resize(terminal::QuerySize());
  state_->frame_waiting = state_->have_frame;
  if (repaint) Draw();
}

// Whether the terminal has still to answer for the last frame written.
bool TerminalBackend::LinkBusy() {
  State& s = *state_;
  if (!s.answers || s.asked_ms.empty()) return false;
  if (NowMs() - s.asked_ms.front() < kPatienceMs) return true;
  s.answers = false;
  s.asked_ms.clear();
  return false;
}

// The last frame asked for, as far as the terminal does not show it
// already, unless the terminal has still to take in the one before.
void TerminalBackend::Draw() {
  State& s = *state_;
  if (!s.frame_waiting || LinkBusy()) return;
  s.last_screen.pending_beeps = s.waiting_beeps;
  const int width_questions = s.presenter.GlyphWidthQuestions();
  std::string bytes = s.presenter.Frame(s.last_screen, s.last_dac);
  if (s.presenter.GlyphWidthQuestions() != width_questions) s.width_asked_ms.push_back(NowMs());
  s.last_screen.pending_beeps = 0;  // rung once
  s.waiting_beeps = 0;
  s.frame_waiting = false;
  if (bytes.empty()) return;
  // A terminal that has never answered is asked only so often: then it
  // gets its frames as they come, as before.
  if (s.answers || s.asked_ms.size() < kQuestionsWithoutAnswer) {
    bytes += kAskAttributes;
    s.asked_ms.push_back(NowMs());
  }
  // A frame cut short by Ctrl-Break is no hang-up: the break ends the run.
  if (!terminal::WriteAll(bytes) && !console::BreakRequested()) terminal::HangUp();
}

// What gives the terminal's colours back: its palette, its cursor's colour.
bool TerminalBackend::TakeColours() {
  State& s = *state_;
  std::string restore = s.palette_taken ? s.found_palette.RestoreBytes() : std::string();
  restore += s.cursor_restore;
  return terminal::PaletteInUse(restore);
}

// Whether a cursor report answers a glyph-width question still out.
bool TerminalBackend::TakeWidthAnswer() {
  std::deque<std::uint64_t>& asked = state_->width_asked_ms;
  const std::uint64_t now_ms = NowMs();
  while (!asked.empty() && now_ms - asked.front() >= kPatienceMs) asked.pop_front();
  if (asked.empty()) return false;
  asked.pop_front();
  return true;
}

// Hands the terminal's answers to the presenter; true when what it shows
// changes with them.
bool TerminalBackend::TakeReplies() {
  Presenter& presenter = state_->presenter;
  FoundPalette& palette = state_->found_palette;
  State& s = *state_;
  bool changed = false;
  while (const std::optional<TerminalReply> reply = s.keyboard.TakeReply()) {
    switch (reply->kind) {
      case TerminalReply::Kind::kCursorPosition: {
        if (!TakeWidthAnswer()) break;
        const bool notice = presenter.ShowsNotice();
        presenter.GlyphWidthFound(reply->column - 1);  // asked from column 1
        changed = changed || notice != presenter.ShowsNotice();
        break;
      }
      case TerminalReply::Kind::kDeviceAttributes:
        s.answers = true;
        if (!s.asked_ms.empty()) {
          // The terminal answers in order: the width asked with that frame
          // or before it has had its answer by now.
          while (!s.width_asked_ms.empty() && s.width_asked_ms.front() <= s.asked_ms.front())
            s.width_asked_ms.pop_front();
          s.asked_ms.pop_front();
        }
        break;
      case TerminalReply::Kind::kModeReport:
        if (reply->mode == kSynchronizedOutputMode)
          presenter.SynchronizedOutputFound(ModeKnown(reply->setting));
        break;
      case TerminalReply::Kind::kSecondaryAttributes:
      case TerminalReply::Kind::kTerminalVersion: {
        const bool by_name = reply->kind == TerminalReply::Kind::kTerminalVersion;
        if (by_name ? DrawsNoPaletteByName(reply->text) : DrawsNoPaletteByAttributes(reply->text))
          changed = presenter.PaletteNotDrawn() || changed;
        break;
      }
      case TerminalReply::Kind::kOsc:
        if (std::string restore = CursorColourRestore(reply->text); !restore.empty()) {
          const std::string before = std::exchange(s.cursor_restore, restore);
          if (TakeColours()) {
            presenter.UseCursorColour();
            changed = true;
          } else {
            s.cursor_restore = before;
          }
        } else if (palette.Take(reply->text) && palette.Complete() && presenter.AsksPalette()) {
          s.palette_taken = true;
          if (TakeColours()) {
            presenter.UseTerminalPalette();
            changed = true;
          } else {
            s.palette_taken = false;
          }
        }
        break;
    }
  }
  return changed;
}

void TerminalBackend::Present(const pc::ScreenModel& screen, const pc::VgaDac& dac) {
  if (!state_->open) return;
  TakeSignalEvents(false);
  ReadTyped(false);  // typed while the program worked on this frame
  State& s = *state_;
  // A key that changed nothing (one of a pasted flood) costs no frame: the
  // terminal shows this one already.
  if (s.have_frame && !s.frame_waiting && screen.pending_beeps == 0 &&
      SamePicture(screen, dac, s.last_screen, s.last_dac))
    return;
  s.waiting_beeps += screen.pending_beeps;
  s.last_screen = screen;
  s.last_dac = dac;
  s.have_frame = true;
  s.frame_waiting = true;
  Draw();
}

// The console is showing a notice ("needs 80x25", say) rather than the picture.
bool TerminalBackend::ShowsNotice() const { return state_->presenter.ShowsNotice(); }

// Reads what the terminal has typed, without waiting. While the notice
// shows, keys are read and dropped: nothing acts unseen. An answer that
// changes the picture repaints it at once when read during a wait
// (readable), not on the way to a frame. False when the read failed (raised).
bool TerminalBackend::ReadTyped(bool readable) {
  TerminalInput& keyboard = state_->keyboard;
  if (keyboard.Read(NowMs(), readable) == TerminalInput::ReadResult::kFailed) {
    console::RaiseConsoleFailure("cannot read the keyboard", errno);
    return false;
  }
  if (TakeReplies()) state_->frame_waiting = state_->have_frame;
  if (readable) Draw();
  if (ShowsNotice()) {
    keyboard.Drop();
    state_->asked_ms.clear();  // their answers may have gone with the keys
  }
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
    console::RaiseConsoleFailure("a wait for the terminal failed", errno);
    return false;
  }
  if (fds[1].revents != 0) terminal::DrainWake();
  if (keyboard_fd >= 0 && fds[0].revents != 0) return ReadTyped(true);
  Draw();  // an answer overdue
  return true;
}

std::optional<pc::PcKey> TerminalBackend::ReadKey() {
  if (!state_->open) return std::nullopt;
  TerminalInput& keyboard = state_->keyboard;
  for (;;) {
    if (console::BreakRequested()) return std::nullopt;
    TakeSignalEvents(true);
    const std::uint64_t now_ms = NowMs();
    if (const std::optional<pc::PcKey> key = keyboard.Take(now_ms)) {
      if (!ShowsNotice()) return key;
      continue;
    }
    if (keyboard.Gone()) terminal::HangUp();  // no more keys will come
    std::optional<std::uint64_t> deadline_ms = keyboard.EscapeDeadline();
    if (state_->frame_waiting && !state_->asked_ms.empty()) {
      deadline_ms = std::min(deadline_ms.value_or(UINT64_MAX), state_->asked_ms.front() + kPatienceMs);
    }
    int timeout_ms = -1;
    if (deadline_ms) timeout_ms = *deadline_ms > now_ms ? static_cast<int>(*deadline_ms - now_ms) : 0;
    if (!WaitForInput(timeout_ms)) return std::nullopt;
  }
}

void TerminalBackend::DropKeys() {
  state_->keyboard.Drop();
  state_->asked_ms.clear();  // their answers may have gone with the keys
}

// Typing is read during every wait, so that each byte is stamped with the
// time it came however long the program takes to ask for a key.
void TerminalBackend::SleepMs(unsigned ms) {
  const std::uint64_t until_ms = NowMs() + ms;
  for (;;) {
    if (console::BreakRequested()) return;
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
  // Answers still on their way would reach the shell once the modes are
  // back, and show there as text: they are read and dropped first. A
  // terminal that has not answered yet (an end just after the first frame)
  // is waited for until its first question is that old: past that, it is
  // one that does not answer.
  state_->frame_waiting = false;  // nothing more is drawn
  std::uint64_t until_ms = NowMs() + kCloseWaitMs;
  if (!state_->answers && !state_->asked_ms.empty())
    until_ms = std::min(until_ms, state_->asked_ms.front() + kCloseWaitMs);
  while (!state_->asked_ms.empty() && !state_->keyboard.Gone() && !terminal::OutputCut()) {
    const std::uint64_t now_ms = NowMs();
    if (now_ms >= until_ms) break;
    if (!WaitForInput(static_cast<int>(until_ms - now_ms))) {
      // The keyboard cannot be waited on or read (the end's own reason):
      // the answers are given the rest of the time to come, then dropped
      // unread with whatever else was typed.
      const std::uint64_t after_ms = NowMs();
      if (after_ms < until_ms) std::this_thread::sleep_for(std::chrono::milliseconds(until_ms - after_ms));
      state_->keyboard.Drop();
      break;
    }
  }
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

}  // namespace platform::terminal
