#include "platform/terminal/full_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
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
#include "platform/terminal/restore_sequence.h"

namespace platform::terminal {
namespace {

constexpr std::string_view kEnterScreen = "\x1b[?1049h\x1b[?25l";  // alternate screen, cursor off
// How long a signal handler waits for a stalled terminal to take the
// restore before it gives up and lets the process end.
constexpr int kEmergencyWriteWaitMs = 1000;
constexpr unsigned kEmergencyWriteWaitS = 1;  // the same where only a timer can cut the write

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
  volatile std::sig_atomic_t screen_taken = 0;  // the alternate screen and raw modes are ours
  volatile std::sig_atomic_t keypad_taken = 0;  // the keypad's application mode is ours
  RestoreSequence restore;                      // what gives them back, with the palette
  // Where the frames go: a file description of the terminal of the reader's
  // own that never blocks, so that every wait for the terminal is a poll
  // the reader bounds, and a signal handler's restore is never stuck behind
  // a write of the main loop's. The shell's description is left as it is.
  // Standard output itself when the terminal cannot be opened again (one of
  // another user's, after su); a handler then cuts its write with a timer.
  int out_fd = STDOUT_FILENO;
  volatile std::sig_atomic_t out_may_block = 1;
  volatile std::sig_atomic_t write_cut = 0;  // the timer went off
  // Since Ctrl-Break: a frame's write was given up for it, and a write
  // given its second of waiting came short (the terminal takes nothing).
  bool frame_cut = false;
  bool stalled = false;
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
  // A wait without end gives way to Ctrl-Break, whose handler wakes it.
  const bool breaks = wait_ms < 0 && state.wake_read_fd >= 0;
  while (written < size && state.write_cut == 0) {
    if (breaks && console::BreakRequested()) break;
    const ssize_t n = write(fd, bytes + written, size - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd waits[2] = {{fd, POLLOUT, 0}, {state.wake_read_fd, POLLIN, 0}};
      const int ready = poll(waits, breaks ? 2 : 1, wait_ms);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0 || (waits[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) break;
      if (breaks && waits[1].revents != 0 && !console::BreakRequested()) {
        // Woken for a resize or a resume, which the loop finds noted.
        char woken[64];
        while (read(state.wake_read_fd, woken, sizeof woken) > 0) {
        }
      }
      continue;
    }
    break;
  }
  return written;
}

// Goes off again each second, should a write start just after the last.
void OnWriteTimer(int) {
  state.write_cut = 1;
  alarm(kEmergencyWriteWaitS);
}

// The terminal's output within about kEmergencyWriteWaitMs, for a signal
// handler or the way out after Ctrl-Break: a poll bounds the wait on the
// reader's own description; on the shell's, which blocks, a timer cuts the
// write. How many bytes went. Async-signal-safe.
std::size_t WriteWithinAWhile(std::string_view bytes) {
  if (state.out_may_block == 0)
    return WriteSome(state.out_fd, bytes.data(), bytes.size(), kEmergencyWriteWaitMs);
  struct sigaction timer {};
  timer.sa_handler = &OnWriteTimer;
  sigemptyset(&timer.sa_mask);  // and no SA_RESTART: the write returns
  struct sigaction kept {};
  sigaction(SIGALRM, &timer, &kept);
  sigset_t alarm_only;
  sigemptyset(&alarm_only);
  sigaddset(&alarm_only, SIGALRM);
  sigset_t mask;
  sigprocmask(SIG_UNBLOCK, &alarm_only, &mask);
  alarm(kEmergencyWriteWaitS);
  const std::size_t written = WriteSome(state.out_fd, bytes.data(), bytes.size(), kEmergencyWriteWaitMs);
  alarm(0);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  sigaction(SIGALRM, &kept, nullptr);
  state.write_cut = 0;
  return written;
}

// The terminal opened again on a description of the reader's own; -1 when
// path is not that terminal or cannot be opened.
int OpenAgain(const char* path, const struct stat& terminal, int access) {
  if (path == nullptr) return -1;
  const int fd = open(path, access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat opened {};
  if (fstat(fd, &opened) == 0 && S_ISCHR(opened.st_mode) && opened.st_rdev == terminal.st_rdev) return fd;
  close(fd);
  return -1;
}

void Wake() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(state.wake_write_fd, &byte, 1);  // full pipe: already awake
}

// Async-signal-safe: write, poll and tcsetattr only. The modes change at
// once, not after the output has drained, which a stalled terminal would
// never let happen; the bytes written before are already past the modes.
void WriteEmergencyRestore() {
  if (state.screen_taken) {
    WriteWithinAWhile(state.restore.AfterAFault());
  } else if (state.keypad_taken) {
    WriteWithinAWhile(state.restore.Keypad());
  }
}

void RestoreFromHandler() {
  WriteEmergencyRestore();
  if (state.have_saved_modes) tcsetattr(STDIN_FILENO, TCSANOW, &state.saved_modes);
}

void SetHandler(int signal_number, void (*handler)(int), bool block_all = false, bool restart = true) {
  struct sigaction action {};
  action.sa_handler = handler;
  if (block_all) {
    sigfillset(&action.sa_mask);  // one way out at a time
  } else {
    sigemptyset(&action.sa_mask);
  }
  action.sa_flags = restart ? SA_RESTART : 0;
  sigaction(signal_number, &action, &state.previous[static_cast<std::size_t>(signal_number)]);
  state.taken[static_cast<std::size_t>(signal_number)] = true;
}

// The terminal back, then the end the signal would have given: its exit
// status, its core dump.
[[noreturn]] void EndBySignal(int signal_number) {
  RestoreFromHandler();
  console::RunEmergencyEndHook();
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
  console::RequestBreak();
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
  // Output that will never drain is not waited for.
  if (state.have_saved_modes)
    tcsetattr(STDIN_FILENO, state.stalled ? TCSANOW : TCSADRAIN, &state.saved_modes);
}

bool AllowSuspend() {
  termios modes{};
  if (!state.have_saved_modes || tcgetattr(STDIN_FILENO, &modes) != 0) return false;
  modes.c_cc[VSUSP] = state.saved_modes.c_cc[VSUSP];
  return tcsetattr(STDIN_FILENO, TCSADRAIN, &modes) == 0;
}

void OpenOutput() {
  struct stat terminal {};
  if (state.out_fd != STDOUT_FILENO || fstat(STDOUT_FILENO, &terminal) != 0) return;
  // The magic link opens the terminal itself; its name serves where /proc is missing.
  int fd = OpenAgain("/proc/self/fd/1", terminal, O_WRONLY);
  if (fd < 0) fd = OpenAgain(ttyname(STDOUT_FILENO), terminal, O_WRONLY);
  if (fd >= 0) {
    state.out_fd = fd;
    state.out_may_block = 0;
  } else {
    state.out_may_block = (fcntl(STDOUT_FILENO, F_GETFL) & O_NONBLOCK) == 0 ? 1 : 0;
  }
}

int OpenInput() {
  struct stat terminal {};
  if (fstat(STDIN_FILENO, &terminal) != 0) return -1;
  const int fd = OpenAgain("/proc/self/fd/0", terminal, O_RDONLY);
  return fd >= 0 ? fd : OpenAgain(ttyname(STDIN_FILENO), terminal, O_RDONLY);
}

bool EnterScreen() {
  // Taken before the write, for a signal that comes during it. When the
  // write fails, what of it did reach the terminal must be given back; when
  // none did, nothing is undone (leaving a screen never entered would move
  // the cursor).
  state.screen_taken = 1;
  const std::size_t written = WriteSome(state.out_fd, kEnterScreen.data(), kEnterScreen.size(), -1);
  if (written == 0) state.screen_taken = 0;
  return written == kEnterScreen.size();
}

void LeaveScreen() {
  if (state.screen_taken) {
    WriteAll(state.restore.Ordinary());
  } else if (state.keypad_taken) {
    WriteAll(state.restore.Keypad());
  }
  state.screen_taken = 0;
  state.keypad_taken = 0;
}

bool KeypadInUse(std::string_view normal_mode) {
  if (!state.restore.SetKeypad(normal_mode)) return false;
  state.keypad_taken = 1;
  return true;
}

bool PaletteInUse(std::string_view restore) { return state.restore.SetPalette(restore); }

void LeaveScreenAfterAFault() {
  WriteEmergencyRestore();
  state.screen_taken = 0;
  state.keypad_taken = 0;
}

void HangUp() { EndBySignal(SIGHUP); }

std::string_view EmergencyRestore() { return state.restore.AfterAFault(); }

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
  // Not restarted: a write to the shell's description of a terminal that
  // takes nothing returns, and the reader ends.
  SetHandler(SIGINT, OnInterrupt, false, false);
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

bool WriteAll(std::string_view bytes) {
  // After Ctrl-Break the way out gets the second every signal's end gets,
  // and nothing more once the terminal has taken nothing in it.
  if (state.stalled) return false;
  if (console::BreakRequested()) {
    const bool whole = WriteWithinAWhile(bytes) == bytes.size();
    state.stalled = !whole;
    return whole;
  }
  const bool whole = WriteSome(state.out_fd, bytes.data(), bytes.size(), -1) == bytes.size();
  if (!whole && console::BreakRequested()) state.frame_cut = true;
  return whole;
}

bool OutputCut() { return state.frame_cut || state.stalled; }

}  // namespace platform::terminal
