/*
 * Takes the terminal over for full-screen use and gives it back, also when a signal ends or stops
 * the program. One shared state holds the saved modes, the flags and the wake pipe, for the
 * ordinary functions and the signal handlers alike. SaveModes has to run before anything changes
 * the modes, since each way of restoring them depends on it. Handlers for a resize or a resume set
 * a flag and write a byte to the pipe; the main loop wakes on WakeFd, calls DrainWake and then
 * collects the flags with TakeSignalEvents.
 */
#include "platform/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/ctrl_break.h"
#include "platform/emergency_end.h"

namespace platform::terminal {
namespace {

constexpr std::string_view kEnterScreen = "\x1b[?1049h\x1b[?25l";  // alternate screen, cursor off
// SGR 0, cursor on, main screen.
constexpr std::string_view kLeaveScreen = "\x1b[0m\x1b[?25h\x1b[?1049l";
// The same and the keypad back in normal mode (rmkx), for a signal handler,
// which cannot ask libtermkey.
constexpr std::string_view kEmergencyRestore = "\x1b[0m\x1b[?25h\x1b[?1049l\x1b[?1l\x1b>";

constexpr std::array<int, 8> kFatalSignals = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                              SIGABRT, SIGBUS, SIGFPE,  SIGILL};
// RemoveSignalHandlers walks this list to find the saved actions, so its order must be the order
// in which InstallSignalHandlers sets these four.
constexpr std::array<int, 4> kNoticedSignals = {SIGINT, SIGWINCH, SIGTSTP, SIGCONT};
// A write past the file-size limit or to a closed pipe fails with its error
// (EFBIG, EPIPE), which the caller reports, instead of killing the reader.
constexpr std::array<int, 2> kIgnoredSignals = {SIGXFSZ, SIGPIPE};

// Shared with the signal handlers; written before they are installed.
struct TerminalState {
  termios saved_modes{};  // as found
  volatile std::sig_atomic_t have_saved_modes = 0;
  volatile std::sig_atomic_t screen_taken = 0;  // the alternate screen and raw modes are ours
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t resumed = 0;
  int wake_read_fd = -1;  // self-pipe
  int wake_write_fd = -1;
  bool handlers_installed = false;
  // One slot for each signal, 8 + 4 + 2 = 14: fatal ones first, then noticed, then ignored.
  std::array<struct sigaction, kFatalSignals.size() + kNoticedSignals.size() + kIgnoredSignals.size()>
      previous{};
};

TerminalState state;

// A short write goes on from where it stopped, and one interrupted by a signal is tried again. It
// uses nothing but write, so the handlers may call it too.
void WriteAllRaw(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal is gone; nothing to be done
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

void Wake() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(state.wake_write_fd, &byte, 1);  // full pipe: already awake
}

// Async-signal-safe: write and tcsetattr only.
void RestoreFromHandler() {
  if (state.screen_taken) WriteAllRaw(STDOUT_FILENO, kEmergencyRestore.data(), kEmergencyRestore.size());
  if (state.have_saved_modes) tcsetattr(STDIN_FILENO, TCSADRAIN, &state.saved_modes);
}

void SetHandler(int signal_number, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // System calls such as read and write that a handler interrupts are restarted where the system
  // allows it, instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, previous);
}

void OnFatalSignal(int signal_number) {
  RestoreFromHandler();
  RunEmergencyEndHook();
  // The default action must be back before the raise, or the signal would only run this handler
  // again.
  signal(signal_number, SIG_DFL);
  raise(signal_number);  // delivered as the handler returns: the usual death and exit status
}

void OnInterrupt(int) {
  // The write in Wake may change errno, and the interrupted code may be just about to read it.
  const int saved_errno = errno;
  RequestBreak();
  Wake();
  errno = saved_errno;
}

void OnResize(int) {
  const int saved_errno = errno;
  state.resized = 1;
  Wake();
  errno = saved_errno;
}

// Also runs after a SIGSTOP, which no handler can catch, so OnSuspend has had no part in that
// stop.
void OnContinue(int) {
  const int saved_errno = errno;
  state.resumed = 1;
  Wake();
  errno = saved_errno;
}

// Gives the terminal back, stops the process as the default action would, and sets itself up again
// once continued. screen_taken stays set throughout; the resumed flag tells the main loop to take
// the screen again.
void OnSuspend(int) {
  const int saved_errno = errno;
  const bool taken = state.screen_taken != 0;
  if (taken) RestoreFromHandler();
  signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  // SIGTSTP is blocked while its own handler runs, so this one stays pending until it is unblocked
  // below.
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // stops here until SIGCONT
  SetHandler(SIGTSTP, OnSuspend, nullptr);
  if (taken) {
    state.resumed = 1;
    Wake();
  }
  errno = saved_errno;
}

}  // namespace

// Both are needed: modes are read and set on standard input, while the screen is written and its
// size asked on standard output.
void RequireTerminal() {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return;
  std::fputs("trimel: needs a terminal on standard input and output\n", stderr);
  std::exit(1);
}

void SaveModes() {
  // The flag is set after the modes are filled in, so a handler that sees it finds them complete.
  // If the first read fails it stays 0 and nothing is restored.
  if (tcgetattr(STDIN_FILENO, &state.saved_modes) == 0) state.have_saved_modes = 1;
}

void RestoreModes() {
  if (state.have_saved_modes) tcsetattr(STDIN_FILENO, TCSADRAIN, &state.saved_modes);
}

void AllowSuspend() {
  termios modes{};
  // Starts from the modes in force now, so the keyboard's other settings stay; just the suspend
  // character is copied from the saved ones.
  if (!state.have_saved_modes || tcgetattr(STDIN_FILENO, &modes) != 0) return;
  modes.c_cc[VSUSP] = state.saved_modes.c_cc[VSUSP];
  tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
}

void EnterScreen() {
  WriteAll(STDOUT_FILENO, kEnterScreen);
  state.screen_taken = 1;
}

void LeaveScreen() {
  // Makes a second call harmless: the main screen is asked for once for each EnterScreen.
  if (!state.screen_taken) return;
  state.screen_taken = 0;
  WriteAll(STDOUT_FILENO, kLeaveScreen);
}

void InstallSignalHandlers() {
  // A second pass would save our own handlers as the previous ones, and removing them would then
  // bring back nothing else.
  if (state.handlers_installed) return;
  // The pipe comes before the handlers that write to it and is kept when they are removed, so a
  // later install uses it again. Non-blocking matters at both ends: a handler must not hang on a
  // full pipe, and DrainWake must stop at an empty one.
  if (state.wake_read_fd < 0) {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      state.wake_read_fd = fds[0];
      state.wake_write_fd = fds[1];
    }
  }
  std::size_t slot = 0;
  for (int s : kFatalSignals) SetHandler(s, OnFatalSignal, &state.previous[slot++]);
  SetHandler(SIGINT, OnInterrupt, &state.previous[slot++]);
  SetHandler(SIGWINCH, OnResize, &state.previous[slot++]);
  SetHandler(SIGTSTP, OnSuspend, &state.previous[slot++]);
  SetHandler(SIGCONT, OnContinue, &state.previous[slot++]);
  for (int s : kIgnoredSignals) SetHandler(s, SIG_IGN, &state.previous[slot++]);
  state.handlers_installed = true;
}

void RemoveSignalHandlers() {
  if (!state.handlers_installed) return;
  std::size_t slot = 0;
  for (int s : kFatalSignals) sigaction(s, &state.previous[slot++], nullptr);
  for (int s : kNoticedSignals) sigaction(s, &state.previous[slot++], nullptr);
  for (int s : kIgnoredSignals) sigaction(s, &state.previous[slot++], nullptr);
  state.handlers_installed = false;
}

int WakeFd() { return state.wake_read_fd; }

// Call it before TakeSignalEvents: drained afterwards, the byte of a signal that came in between
// would be lost while its flag waited unseen.
void DrainWake() {
  char bytes[64];
  while (read(state.wake_read_fd, bytes, sizeof bytes) > 0) {
  }
}

SignalEvents TakeSignalEvents() {
  SignalEvents events;
  if (state.resized) {
    // Cleared before the caller acts, so a signal that comes during the work sets it again for the
    // next call. Several resizes before one call count as one.
    state.resized = 0;
    events.resized = true;
  }
  if (state.resumed) {
    state.resumed = 0;
    events.resumed = true;
  }
  return events;
}

TerminalSize QuerySize() {
  winsize size{};
  // The call can succeed and still report 0 by 0, as a pseudo-terminal does whose size was never
  // set; that counts as no answer.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return {};
  return TerminalSize{size.ws_col, size.ws_row};
}

void WriteAll(int fd, std::string_view bytes) { WriteAllRaw(fd, bytes.data(), bytes.size()); }

}  // namespace platform::terminal
