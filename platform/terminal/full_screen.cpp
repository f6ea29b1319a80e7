#include "platform/terminal/full_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/console/ctrl_break.h"
#include "platform/console/emergency_end.h"

namespace platform::terminal {
namespace {

constexpr std::string_view kEnterScreen = "\x1b[?1049h\x1b[?25l";  // alternate screen, cursor off
// SGR 0, the screen cleared (a terminal without an alternate screen shows
// the shell on a clear screen, not under the last frame), cursor on, main screen.
constexpr std::string_view kLeaveScreen = "\x1b[0m\x1b[H\x1b[2J\x1b[?25h\x1b[?1049l";
// The longest palette restore kept for the signal handlers: sixteen OSC 4
// settings with four hex digits a channel.
constexpr std::size_t kMaxPaletteRestore = 512;
// For a signal handler, which may cut a frame anywhere: CAN ends an escape
// sequence in progress, the space ends a UTF-8 sequence cut short (on the
// alternate screen, which is then left), synchronized output is ended, and
// then the same as kLeaveScreen with the keypad back in normal mode (rmkx,
// as xterm's and rxvt's terminfo have it), since a handler cannot ask the
// keyboard.
constexpr std::string_view kEmergencyRestore =
    "\x18 \x1b[?2026l\x1b[0m\x1b[H\x1b[2J\x1b[?25h\x1b[?1049l\x1b[?1l\x1b>";
// How long a signal handler waits for a stalled terminal to take the
// restore before it gives up and lets the process end.
constexpr int kEmergencyWriteWaitMs = 1000;

// Signals whose default action ends the process: each gives the terminal
// back first. The real-time signals join them at run time. SIGINT is
// Ctrl-Break; SIGWINCH, SIGTSTP and SIGCONT are noted for the main loop;
// SIGPIPE and SIGXFSZ are ignored.
constexpr std::array<int, 19> kFatalSignals = {
    SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV,   SIGABRT, SIGBUS,  SIGFPE, SIGILL, SIGTRAP,  SIGSYS,
    SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,  SIGPWR, SIGSTKFLT};
// A write past the file-size limit or to a closed pipe fails with its error
// (EFBIG, EPIPE), which the caller reports, instead of killing the reader.
constexpr std::array<int, 2> kIgnoredSignals = {SIGXFSZ, SIGPIPE};

// Shared with the signal handlers; written before they are installed.
struct TerminalState {
  termios saved_modes{};  // as found
  volatile std::sig_atomic_t have_saved_modes = 0;
  volatile std::sig_atomic_t screen_taken = 0;             // the alternate screen and raw modes are ours
  volatile std::sig_atomic_t palette_in_use = 0;           // the terminal's palette is ours too
  std::array<char, kMaxPaletteRestore> palette_restore{};  // what gives it back
  std::size_t palette_restore_size = 0;
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t resumed = 0;
  int wake_read_fd = -1;  // self-pipe
  int wake_write_fd = -1;
  bool handlers_installed = false;
  std::array<struct sigaction, NSIG> previous{};  // by signal number, of those taken over
  std::array<bool, NSIG> taken{};
};

TerminalState state;

// As many of the bytes as the terminal takes: all of them unless it fails
// for good (hung up, EIO) or stays full for longer than wait_ms (for ever
// when negative). Async-signal-safe.
std::size_t WriteSome(int fd, const char* bytes, std::size_t size, int wait_ms) {
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, bytes + written, size - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{fd, POLLOUT, 0};
      const int ready = poll(&out, 1, wait_ms);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0 || (out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) break;
      continue;
    }
    break;
  }
  return written;
}

bool WriteAllRaw(int fd, const char* bytes, std::size_t size, int wait_ms) {
  return WriteSome(fd, bytes, size, wait_ms) == size;
}

void Wake() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(state.wake_write_fd, &byte, 1);  // full pipe: already awake
}

// Async-signal-safe: write, poll and tcsetattr only. The modes change at
// once, not after the output has drained, which a stalled terminal would
// never let happen; the bytes written before are already past the modes.
void WriteEmergencyRestore() {
  WriteAllRaw(STDOUT_FILENO, kEmergencyRestore.data(), kEmergencyRestore.size(), kEmergencyWriteWaitMs);
  if (state.palette_in_use) {
    WriteAllRaw(STDOUT_FILENO, state.palette_restore.data(), state.palette_restore_size,
                kEmergencyWriteWaitMs);
  }
}

void RestoreFromHandler() {
  if (state.screen_taken) WriteEmergencyRestore();
  if (state.have_saved_modes) tcsetattr(STDIN_FILENO, TCSANOW, &state.saved_modes);
}

void SetHandler(int signal_number, void (*handler)(int), bool block_all = false) {
  struct sigaction action {};
  action.sa_handler = handler;
  if (block_all) {
    sigfillset(&action.sa_mask);  // one way out at a time
  } else {
    sigemptyset(&action.sa_mask);
  }
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, &state.previous[static_cast<std::size_t>(signal_number)]);
  state.taken[static_cast<std::size_t>(signal_number)] = true;
}

// The terminal back, then the end the signal would have given: its exit
// status, its core dump.
[[noreturn]] void EndBySignal(int signal_number) {
  RestoreFromHandler();
  RunEmergencyEndHook();
  signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  raise(signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);  // in a handler it is blocked until here
  _exit(128 + signal_number);                // not reached
}

void OnFatalSignal(int signal_number) { EndBySignal(signal_number); }

void TakeFatalSignal(int signal_number) {
  struct sigaction now {};
  sigaction(signal_number, nullptr, &now);
  if (now.sa_handler == SIG_IGN) return;  // ignored by whoever started us (nohup): stays so
  SetHandler(signal_number, OnFatalSignal, true);
}

void OnInterrupt(int) {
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

void OnContinue(int) {
  const int saved_errno = errno;
  state.resumed = 1;
  Wake();
  errno = saved_errno;
}

void OnSuspend(int) {
  const int saved_errno = errno;
  const bool taken = state.screen_taken != 0;
  if (taken) RestoreFromHandler();
  signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // stops here until SIGCONT
  struct sigaction again {};
  again.sa_handler = OnSuspend;
  sigemptyset(&again.sa_mask);
  again.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &again, nullptr);
  if (taken) {
    state.resumed = 1;
    Wake();
  }
  errno = saved_errno;
}

}  // namespace

void RequireTerminal() {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return;
  std::fputs("trimel: needs a terminal on standard input and output\n", stderr);
  std::exit(1);
}

bool SaveModes() {
  if (tcgetattr(STDIN_FILENO, &state.saved_modes) != 0) return false;
  state.have_saved_modes = 1;
  return true;
}

void RestoreModes() {
  if (state.have_saved_modes) tcsetattr(STDIN_FILENO, TCSADRAIN, &state.saved_modes);
}

bool AllowSuspend() {
  termios modes{};
  if (!state.have_saved_modes || tcgetattr(STDIN_FILENO, &modes) != 0) return false;
  modes.c_cc[VSUSP] = state.saved_modes.c_cc[VSUSP];
  return tcsetattr(STDIN_FILENO, TCSADRAIN, &modes) == 0;
}

bool EnterScreen() {
  // Taken before the write, for a signal that comes during it. When the
  // write fails, what of it did reach the terminal must be given back; when
  // none did, nothing is undone (leaving a screen never entered would move
  // the cursor).
  state.screen_taken = 1;
  const std::size_t written = WriteSome(STDOUT_FILENO, kEnterScreen.data(), kEnterScreen.size(), -1);
  if (written == 0) state.screen_taken = 0;
  return written == kEnterScreen.size();
}

void LeaveScreen() {
  if (!state.screen_taken) return;
  state.screen_taken = 0;
  WriteAll(STDOUT_FILENO, kLeaveScreen);
  if (state.palette_in_use) {
    WriteAll(STDOUT_FILENO, std::string_view(state.palette_restore.data(), state.palette_restore_size));
  }
}

bool PaletteInUse(std::string_view restore) {
  if (restore.size() > state.palette_restore.size()) return false;
  state.palette_in_use = 0;  // a handler never sees a restore half copied
  std::copy(restore.begin(), restore.end(), state.palette_restore.begin());
  state.palette_restore_size = restore.size();
  state.palette_in_use = 1;
  return true;
}

void LeaveScreenAfterAFault() {
  if (!state.screen_taken) return;
  state.screen_taken = 0;
  WriteEmergencyRestore();
}

void HangUp() { EndBySignal(SIGHUP); }

std::string_view EmergencyRestore() { return kEmergencyRestore; }

void InstallSignalHandlers() {
  if (state.handlers_installed) return;
  if (state.wake_read_fd < 0) {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      state.wake_read_fd = fds[0];
      state.wake_write_fd = fds[1];
    }
  }
  for (int s : kFatalSignals) TakeFatalSignal(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) TakeFatalSignal(s);
  SetHandler(SIGINT, OnInterrupt);
  SetHandler(SIGWINCH, OnResize);
  SetHandler(SIGTSTP, OnSuspend);
  SetHandler(SIGCONT, OnContinue);
  for (int s : kIgnoredSignals) SetHandler(s, SIG_IGN);
  state.handlers_installed = true;
}

void RemoveSignalHandlers() {
  if (!state.handlers_installed) return;
  for (std::size_t s = 1; s < state.taken.size(); ++s) {
    if (!state.taken[s]) continue;
    sigaction(static_cast<int>(s), &state.previous[s], nullptr);
    state.taken[s] = false;
  }
  state.handlers_installed = false;
}

int WakeFd() { return state.wake_read_fd; }

void DrainWake() {
  char bytes[64];
  while (read(state.wake_read_fd, bytes, sizeof bytes) > 0) {
  }
}

SignalEvents TakeSignalEvents() {
  SignalEvents events;
  if (state.resized) {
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
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return {};
  return TerminalSize{size.ws_col, size.ws_row};
}

bool WriteAll(int fd, std::string_view bytes) { return WriteAllRaw(fd, bytes.data(), bytes.size(), -1); }

}  // namespace platform::terminal
