/*
 * Runs a program in a pseudo-terminal and plays the terminal for it, with libvterm holding the
 * screen that tests look at. The constructor starts the program; after that, output moves only
 * while a wait function calls Pump, which reads at the link's pace and hands the bytes to Feed.
 * Feed updates libvterm, counts frames and answers questions. Keys and answers go the other way,
 * through OnOutput or SendBytes, into the same master descriptor. NotRestored compares the end
 * state with the modes recorded at the start, so it is meant to follow WaitExit, which drains the
 * last output.
 */
#include "tests/e2e/terminal_session.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "tests/support/unprivileged_user.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the system's time neither cuts a wait short nor
// prolongs it.
int MsSince(Clock::time_point start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Switches synchronized output off, which closes a frame; Feed counts frames by it.
constexpr std::string_view kFrameEnd = "\x1b[?2026l";
// DECRQM for synchronized output, and the answer of a terminal that knows it.
constexpr std::string_view kAskSynchronized = "\x1b[?2026$p";
constexpr std::string_view kSynchronizedKnown = "\x1b[?2026;2$y";
// Pump's buffer has this size, so LinkAllows must not permit more than this for one read.
constexpr std::size_t kReadBuffer = 65536;
constexpr std::string_view kAskAttributes = "\x1b[c";  // DA1

// Appends one code point as one to four bytes: U+2502 takes the three-byte branch and becomes E2
// 94 82.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// In the pty's child: forks the job into a process group of its own, makes it
// the terminal's foreground group, reports its pid and waits for it as a
// shell would, ending with the job's status. Returns only in the job.
void RunAsForegroundJob(int report_fd) {
  const pid_t job = fork();
  if (job < 0) _exit(126);
  if (job == 0) {
    signal(SIGTTOU, SIG_IGN);  // a background group may not take the terminal otherwise
    // Done here and again in the parent, because either may run first after the fork; whichever
    // does, the group exists before that process goes on.
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    // An ignored signal stays ignored across exec, so the default is put back before the program
    // starts.
    signal(SIGTTOU, SIG_DFL);
    return;
  }
  setpgid(job, job);
  // The constructor blocks on the other end of this pipe until the pid arrives. The job's own copy
  // of the descriptor is closed by its exec.
  [[maybe_unused]] const ssize_t n = write(report_fd, &job, sizeof job);
  close(report_fd);
  int status = 0;
  while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    // Dies of the same signal as the job, so that the session sees a death by signal. The exit
    // below it serves only if the signal did not end this process; Reap gives 128 plus the number
    // in both cases.
    signal(WTERMSIG(status), SIG_DFL);
    kill(getpid(), WTERMSIG(status));
    _exit(128 + WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
}

// The program copied into folder, which every user may enter, as a program
// every user may run; gives the copy's path.
std::string CopyForAnyUser(const std::string& program, const TempDir& folder) {
  namespace fs = std::filesystem;
  // Execute permission alone lets other users reach a file in the folder by its name without
  // listing the folder. mkdtemp makes folders that only their owner may enter, hence the change.
  constexpr fs::perms kEnter = fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec;
  constexpr fs::perms kRun = kEnter | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(folder.path(), kEnter);
  const std::string copy = folder.File(fs::path(program).filename().string());
  fs::copy_file(program, copy);
  fs::permissions(copy, kRun);
  return copy;
}

// The questions libvterm never sees: those the test answers alone, and the
// device attributes where the terminal does not answer them.
std::vector<std::string> WithheldQuestions(const SessionOptions& options) {
  // These are cut out of the stream in Feed, so libvterm gives no reply of its own to them.
  std::vector<std::string> withheld = options.withheld_questions;
  if (!options.device_attributes) withheld.emplace_back(kAskAttributes);
  return withheld;
}

}  // namespace

TerminalSession::TerminalSession(const SessionOptions& options) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  // The modes of a freshly opened terminal, as a shell leaves them.
  termios modes{};
  modes.c_iflag = ICRNL | IXON | IUTF8;
  modes.c_oflag = OPOST | ONLCR;
  modes.c_cflag = CS8 | CREAD | B38400;
  modes.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN | ECHOCTL | ECHOKE;
  // Laid out by Linux's c_cc indices, so the order matters. The entries beyond these stay zero
  // from the initialisation of modes.
  const cc_t defaults[] = {3, 28, 127, 21, 4, 0, 1, 0, 17, 19, 26, 0, 18, 15, 23, 22};
  std::memcpy(modes.c_cc, defaults, sizeof defaults);
  cfsetispeed(&modes, B38400);
  cfsetospeed(&modes, B38400);
  // The same modes are given to forkpty below, which makes them the measure for NotRestored.
  initial_modes_ = modes;

  for (const auto& [question, answer] : options.answers) answers_.push_back(Answer{question, answer});
  synchronized_output_ = options.synchronized_output;
  utf8_ = options.utf8;
  withheld_ = WithheldQuestions(options);
  bytes_per_second_ = options.bytes_per_second;
  link_from_ = Clock::now();
  vt_ = vterm_new(options.rows, options.columns);
  vterm_set_utf8(vt_, options.utf8 ? 1 : 0);
  // Both libvterm's replies and the key presses made through it leave by this callback. It holds
  // this object's address, so the session must stay where it was built.
  vterm_output_set_callback(vt_, &TerminalSession::OnOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps the pointer rather than a copy; a local would be gone once the
  // constructor returns.
  static VTermScreenCallbacks callbacks{};
  callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
    return OnSetTermProp(prop, value, user);
  };
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Without a second buffer libvterm refuses the switch to the alternate screen, and alt_screen_
  // would not follow the program. The reset comes after the callbacks are set, so the properties
  // it sets are reported too.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  int report[2] = {-1, -1};  // the job's pid, from the session leader
  if (options.job_control && pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const unprivileged::User user = unprivileged::Nobody();  // no name lookup after the fork
  std::string program = options.program;
  // The copy is made before the fork, while this process still has the rights to read the program
  // and to open the folder to others.
  if (options.as_unprivileged_user && unprivileged::RunningAsRoot()) {
    program_copy_ = std::make_unique<TempDir>();
    program = CopyForAnyUser(program, *program_copy_);
  }
  // The child gets the terminal as its controlling terminal and as standard input, output and
  // error, with modes and size in place before the program runs.
  child_ = forkpty(&master_, nullptr, &modes, &size);
  if (child_ < 0) throw std::runtime_error("forkpty failed");
  if (child_ == 0) {
    // Entered before the rights are dropped, so the other user need not be able to reach the
    // folder. Status 126 stands for a failed preparation and 127 for a failed exec, as in a shell.
    if (chdir(options.directory.c_str()) != 0) _exit(126);
    if (options.as_unprivileged_user && !unprivileged::DropTo(user)) _exit(126);
    const rlimit no_core{0, 0};  // a crash test leaves no core file behind
    setrlimit(RLIMIT_CORE, &no_core);
    if (options.file_size_limit > 0) {
      // The hard limit is lowered with the soft one, so an unprivileged program cannot raise it
      // again.
      const rlimit file_size{options.file_size_limit, options.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &file_size);
    }
    // Starts from nothing, so the environment of the test run does not leak in. The order counts:
    // options.env may replace a default, and unset_env comes last, so a name in both ends up
    // unset.
    clearenv();
    setenv("PATH", "/usr/bin:/bin", 1);
    setenv("TERM", "xterm-256color", 1);
    setenv("COLORTERM", "truecolor", 1);
    setenv("LANG", "C.UTF-8", 1);  // the terminal here is UTF-8, and the reader asks the locale
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
    for (const std::string& name : options.unset_env) unsetenv(name.c_str());
    // The flag belongs to the open file description, which the three standard descriptors share
    // here, so reads from standard input become nonblocking as well.
    if (options.nonblocking_output) fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
    // Only the job comes back from this call; the session leader stays inside it until the job
    // ends and then exits.
    if (options.job_control) RunAsForegroundJob(report[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // Two pids are kept: child_ is the one to reap, pid_ the one that signals and ProcessState are
  // meant for. They differ only under job control.
  pid_ = child_;
  if (options.job_control) {
    // Closed before the read: if the leader exits without reporting, no writer is left and the
    // read returns 0 instead of blocking.
    close(report[1]);
    pid_t job = -1;
    const bool got = read(report[0], &job, sizeof job) == static_cast<ssize_t>(sizeof job);
    close(report[0]);
    if (!got) throw std::runtime_error("the job did not start");
    pid_ = job;
  }
  // Pump reads until nothing is left, and SendBytes writes until the terminal takes no more; on a
  // blocking descriptor both would hang there.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

TerminalSession::~TerminalSession() {
  // The job has a process group of its own and is killed by itself, before the leader that waits
  // for it. The blocking Reap then leaves no zombie.
  if (!ended_ && child_ > 0) {
    if (pid_ != child_) kill(pid_, SIGKILL);
    kill(child_, SIGKILL);
    Reap(true);
  }
  if (master_ >= 0) close(master_);
  if (vt_ != nullptr) vterm_free(vt_);
}

// Runs inside vterm_input_write, so the two flags are current as soon as Feed has passed the bytes
// on. Returning 1 tells libvterm the property was handled.
int TerminalSession::OnSetTermProp(int prop, void* value, void* user) {
  auto* self = static_cast<TerminalSession*>(user);
  auto* v = static_cast<VTermValue*>(value);
  if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = v->boolean != 0;
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = v->boolean != 0;
  return 1;
}

// Goes on after a partial write. When the terminal takes no more, or the write fails, the rest is
// dropped without a report.
void TerminalSession::OnOutput(const char* s, std::size_t len, void* user) {
  auto* self = static_cast<TerminalSession*>(user);
  while (len > 0) {
    const ssize_t n = write(self->master_, s, len);
    if (n <= 0) return;
    s += n;
    len -= static_cast<std::size_t>(n);
  }
}

// Keeps two copies: raw_ holds the whole output for answers_ and NotRestored, while pending_ holds
// only what libvterm has not been given yet, with the withheld questions removed.
void TerminalSession::Feed(const char* data, std::size_t length) {
  raw_.append(data, length);
  pending_.append(data, length);
  if (synchronized_output_) {
    // Answered here, and kept from libvterm, which would say it does not know the mode.
    for (std::size_t at = pending_.find(kAskSynchronized); at != std::string::npos;
         at = pending_.find(kAskSynchronized, at)) {
      // The search goes on from the same position, since the text behind the question has moved up
      // to it.
      pending_.erase(at, kAskSynchronized.size());
      OnOutput(kSynchronizedKnown.data(), kSynchronizedKnown.size(), this);
    }
  }
  for (const std::string& question : withheld_) {
    for (std::size_t at = pending_.find(question); at != std::string::npos; at = pending_.find(question, at))
      pending_.erase(at, question.size());
  }
  // Passes the output on one frame at a time, so on_frame sees the screen as that frame left it. A
  // read with two end markers gives two calls, not one call with the later screen.
  for (;;) {
    const std::size_t at = pending_.find(kFrameEnd);
    if (at == std::string::npos) break;
    const std::size_t end = at + kFrameEnd.size();
    vterm_input_write(vt_, pending_.data(), end);
    pending_.erase(0, end);
    ++frames_;
    if (on_frame) on_frame();
  }
  // Keep back only what could be the start of a frame's end marker or of
  // the question answered here.
  std::size_t hold = 0;
  std::vector<std::string_view> markers = {kFrameEnd, kAskSynchronized};
  markers.insert(markers.end(), withheld_.begin(), withheld_.end());
  for (std::string_view marker : markers) {
    // One byte less than the marker, because whole ones were dealt with above. If pending_ ends in
    // the five bytes ESC [ ? 2 0, those five are held until the next read shows what they are.
    const std::size_t keep = std::min(pending_.size(), marker.size() - 1);
    for (std::size_t n = keep; n > hold; --n) {
      // Tried from the longest piece down and only above the present hold, so the longest possible
      // start among the markers decides.
      if (pending_.compare(pending_.size() - n, n, marker.substr(0, n)) == 0) {
        hold = n;
        break;
      }
    }
  }
  // Nor a UTF-8 character cut short: libvterm 0.1 decodes one cut across
  // two writes wrongly (a slow link cuts anywhere).
  if (utf8_) {
    // Looks back at most three bytes, as a cut four-byte character has no more. With E2 94 at the
    // end, the first step skips 94 and the second finds E2, which needs three bytes where two are
    // there, so both are held. ASCII counts as one byte and is not held.
    const std::size_t tail = pending_.size() - hold;
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, tail); ++back) {
      const auto c = static_cast<unsigned char>(pending_[tail - back]);
      if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
      const std::size_t whole = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (whole > back) hold = pending_.size() - (tail - back);
      break;
    }
  }
  vterm_input_write(vt_, pending_.data(), pending_.size() - hold);
  pending_.erase(0, pending_.size() - hold);
  // Searched in raw_, so a question split between two reads is found once its end arrives, even if
  // it is withheld from libvterm. search_from moves past each one found, so it is answered once.
  for (Answer& a : answers_) {
    for (std::size_t at = raw_.find(a.question, a.search_from); at != std::string::npos;
         at = raw_.find(a.question, a.search_from)) {
      a.search_from = at + a.question.size();
      OnOutput(a.answer.data(), a.answer.size(), this);
    }
  }
}

void TerminalSession::Reap(bool block) {
  // Once reaped, the pid may belong to another process, so child_ is not waited for again.
  if (ended_ || child_ <= 0) return;
  int status = 0;
  const pid_t r = waitpid(child_, &status, block ? 0 : WNOHANG);
  if (r == child_) {
    ended_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
}

// How many bytes the link carries now, waiting up to timeout_ms for the
// first; as many as a read takes when it has no pace. An idle link saves
// up no more than a few milliseconds' worth.
std::size_t TerminalSession::LinkAllows(int timeout_ms) {
  if (bytes_per_second_ <= 0) return kReadBuffer;
  const double rate = static_cast<double>(bytes_per_second_);
  // At 8000 bytes a second 5 ms are worth 40 bytes, so the floor of 256 holds; at 100,000 the cap
  // is 500.
  const double most = std::max(256.0, rate * 0.005);
  auto refill = [&] {
    const auto now = Clock::now();
    link_credit_ =
        std::min(most, link_credit_ + std::chrono::duration<double>(now - link_from_).count() * rate);
    link_from_ = now;
  };
  refill();
  if (link_credit_ < 1) {
    // The 1 added makes up for the truncation: at 8000 bytes a second one byte takes 0.125 ms,
    // which would become a wait of 0. The caller's timeout still caps it.
    const int wait_ms = std::min(timeout_ms, static_cast<int>((1 - link_credit_) * 1000 / rate) + 1);
    if (wait_ms > 0) poll(nullptr, 0, wait_ms);
    refill();
  }
  // The conversion drops the fraction only from the result; link_credit_ keeps it, so slow rates
  // lose nothing.
  return static_cast<std::size_t>(std::min(link_credit_, static_cast<double>(kReadBuffer)));
}

// Returns whether bytes were read. On a paced link the timeout may be spent twice, once waiting
// for credit and once in poll.
bool TerminalSession::Pump(int timeout_ms) {
  const std::size_t allowed = LinkAllows(timeout_ms);
  if (allowed == 0) return false;
  pollfd p{master_, POLLIN, 0};
  const int r = poll(&p, 1, timeout_ms);
  if (r <= 0) return false;
  char buffer[kReadBuffer];
  bool got = false;
  for (;;) {
    // With no pace this repeats until the descriptor is empty; with one it reads once, and what
    // was read is charged to the credit.
    const ssize_t n = read(master_, buffer, allowed);
    if (n <= 0) break;
    Feed(buffer, static_cast<std::size_t>(n));
    got = true;
    if (bytes_per_second_ > 0) {
      link_credit_ -= static_cast<double>(n);
      break;  // the rest when the link has carried this
    }
  }
  // Checked only when nothing could be read, so the last output goes before the hang-up. poll
  // reports a hang-up at once, and without the short sleep the callers' loops would spin.
  if (!got && (p.revents & (POLLHUP | POLLERR))) {
    // The child has gone; give it a moment to be reaped.
    Reap(false);
    if (!ended_) usleep(1000);
  }
  return got;
}

// Silence is counted from the last read, or from the start if nothing comes. Reaching max_ms ends
// the wait in the same way, without telling the caller.
void TerminalSession::WaitQuiet(int quiet_ms, int max_ms) {
  const auto start = Clock::now();
  auto last = Clock::now();
  while (MsSince(start) < max_ms) {
    if (Pump(10)) {
      last = Clock::now();
    } else if (MsSince(last) >= quiet_ms) {
      return;
    }
  }
}

bool TerminalSession::WaitUntil(const std::function<bool()>& done, int max_ms) {
  const auto start = Clock::now();
  // The condition is tested before the time, so one that holds already succeeds even with max_ms
  // at 0, and the last Pump is still followed by a test.
  while (!done()) {
    if (MsSince(start) >= max_ms) return false;
    Pump(10);
  }
  return true;
}

bool TerminalSession::WaitForText(const std::string& utf8, int max_ms, int quiet_ms) {
  // The result is that of the first wait; the text may have left the screen by the time output is
  // quiet. Each of the two waits has max_ms to itself, so together they may take twice that.
  const bool seen = WaitUntil([&] { return Contains(utf8); }, max_ms);
  WaitQuiet(quiet_ms, max_ms);
  return seen;
}

bool TerminalSession::WaitTypedRead(int max_ms) {
  const char* name = ptsname(master_);
  if (name == nullptr) return false;
  const std::string slave = name;
  return WaitUntil(
      [&] {
        // Opened afresh for each look and closed at once, because a slave held open here would
        // hide the program's hang-up from the master. O_NOCTTY keeps it from becoming the test's
        // own controlling terminal.
        const int fd = open(slave.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return true;  // the terminal is gone: nothing is left unread
        int unread = 0;
        const bool read_all = ioctl(fd, FIONREAD, &unread) == 0 && unread == 0;
        close(fd);
        return read_all;
      },
      max_ms);
}

// Does not call Pump: reading the master would drain the very output whose backlog is awaited.
bool TerminalSession::WaitOutputFull(int max_ms) {
  const char* name = ptsname(master_);
  if (name == nullptr) return false;
  const int fd = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  const auto start = Clock::now();
  bool full = false;
  while (!full && MsSince(start) < max_ms) {
    pollfd out{fd, POLLOUT, 0};
    full = poll(&out, 1, 0) == 0;  // not writable, and neither hung up nor failed
    if (!full) usleep(10 * 1000);
  }
  close(fd);
  return full;
}

int TerminalSession::WaitExit(int max_ms) {
  const auto start = Clock::now();
  while (!ended_ && MsSince(start) < max_ms) {
    Pump(10);
    Reap(false);
  }
  // Whatever the program wrote last, at the link's pace: on a slow link it
  // may still be on its way when the program has ended.
  while (Pump(10)) {
  }
  if (!pending_.empty()) {
    vterm_input_write(vt_, pending_.data(), pending_.size());
    pending_.clear();
  }
  return ended_ ? status_ : -1;
}

std::size_t TerminalSession::SendBytes(const std::string& bytes) {
  std::size_t off = 0;
  while (off < bytes.size()) {
    const ssize_t n = write(master_, bytes.data() + off, bytes.size() - off);
    if (n <= 0) break;
    off += static_cast<std::size_t>(n);
  }
  return off;
}

void TerminalSession::Type(const std::string& text) {
  for (unsigned char c : text) vterm_keyboard_unichar(vt_, c, VTERM_MOD_NONE);
}
void TerminalSession::Up() { vterm_keyboard_key(vt_, VTERM_KEY_UP, VTERM_MOD_NONE); }
void TerminalSession::Down() { vterm_keyboard_key(vt_, VTERM_KEY_DOWN, VTERM_MOD_NONE); }
void TerminalSession::Left() { vterm_keyboard_key(vt_, VTERM_KEY_LEFT, VTERM_MOD_NONE); }
void TerminalSession::Right() { vterm_keyboard_key(vt_, VTERM_KEY_RIGHT, VTERM_MOD_NONE); }
void TerminalSession::PageUp() { vterm_keyboard_key(vt_, VTERM_KEY_PAGEUP, VTERM_MOD_NONE); }
void TerminalSession::PageDown() { vterm_keyboard_key(vt_, VTERM_KEY_PAGEDOWN, VTERM_MOD_NONE); }
void TerminalSession::Home() { vterm_keyboard_key(vt_, VTERM_KEY_HOME, VTERM_MOD_NONE); }
void TerminalSession::End() { vterm_keyboard_key(vt_, VTERM_KEY_END, VTERM_MOD_NONE); }
void TerminalSession::Enter() { vterm_keyboard_key(vt_, VTERM_KEY_ENTER, VTERM_MOD_NONE); }
void TerminalSession::Escape() { vterm_keyboard_key(vt_, VTERM_KEY_ESCAPE, VTERM_MOD_NONE); }
void TerminalSession::Function(int n, bool alt) {
  vterm_keyboard_key(vt_, static_cast<VTermKey>(VTERM_KEY_FUNCTION(n)), alt ? VTERM_MOD_ALT : VTERM_MOD_NONE);
}

void TerminalSession::Resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  vterm_set_size(vt_, rows, columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void TerminalSession::Signal(int signal_number) { kill(pid_, signal_number); }

char TerminalSession::ProcessState() const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // "pid (name) S ...": the name may hold anything, so look behind its last ')'.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return '?';
  return stat[close + 2];
}

ScreenCell TerminalSession::Cell(int column, int row) const {
  VTermScreenCell cell{};
  VTermPos pos{row - 1, column - 1};
  vterm_screen_get_cell(screen_, pos, &cell);
  ScreenCell out;
  out.ch = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  if (VTERM_COLOR_IS_INDEXED(&cell.fg)) out.fg_index = cell.fg.indexed.idx;
  if (VTERM_COLOR_IS_INDEXED(&cell.bg)) out.bg_index = cell.bg.indexed.idx;
  VTermColor fg = cell.fg, bg = cell.bg;
  vterm_screen_convert_color_to_rgb(screen_, &fg);
  vterm_screen_convert_color_to_rgb(screen_, &bg);
  out.fg = Rgb{fg.rgb.red, fg.rgb.green, fg.rgb.blue};
  out.bg = Rgb{bg.rgb.red, bg.rgb.green, bg.rgb.blue};
  if (cell.attrs.reverse) {
    std::swap(out.fg, out.bg);
    std::swap(out.fg_index, out.bg_index);
  }
  return out;
}

std::string TerminalSession::Text(int column, int row, int length) const {
  std::string out;
  for (int c = column; c < column + length; ++c) AppendUtf8(out, Cell(c, row).ch);
  return out;
}

std::string TerminalSession::RowText(int row) const {
  int columns = 0, rows = 0;
  vterm_get_size(vt_, &rows, &columns);
  return Text(1, row, columns);
}

bool TerminalSession::Contains(const std::string& utf8) const {
  int columns = 0, rows = 0;
  vterm_get_size(vt_, &rows, &columns);
  for (int r = 1; r <= rows; ++r)
    if (RowText(r).find(utf8) != std::string::npos) return true;
  return false;
}

int TerminalSession::cursor_column() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int TerminalSession::cursor_row() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

termios TerminalSession::CurrentModes() const {
  termios now{};
  tcgetattr(master_, &now);
  return now;
}

std::string NotRestored(const TerminalSession& session) {
  std::string problems;
  if (session.alt_screen()) problems += "the alternate screen is still on; ";
  if (!session.cursor_visible()) problems += "the cursor is hidden; ";
  const termios now = session.CurrentModes();
  const termios& was = session.initial_modes();
  if (now.c_lflag != was.c_lflag) problems += "c_lflag differs; ";
  if (now.c_iflag != was.c_iflag) problems += "c_iflag differs; ";
  if (now.c_oflag != was.c_oflag) problems += "c_oflag differs; ";
  const std::string& raw = session.raw_output();
  const std::size_t synchronized = raw.rfind("\x1b[?2026h");
  if (synchronized != std::string::npos && raw.find("\x1b[?2026l", synchronized) == std::string::npos)
    problems += "synchronized output is left open; ";
  // DECCKM on (smkx) must be followed by DECCKM off (rmkx).
  const std::size_t keypad_on = raw.rfind("\x1b[?1h");
  if (keypad_on != std::string::npos) {
    const std::size_t keypad_off = raw.rfind("\x1b[?1l");
    if (keypad_off == std::string::npos || keypad_off < keypad_on)
      problems += "the keypad is left in application mode; ";
  }
  return problems;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "trimel-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(File(name), std::ios::binary);
  out << bytes;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempDir::Exists(const std::string& name) const {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(File(name), ignored));
}

std::string BuildPath(const std::string& name) { return std::string(TRIMEL_BUILD_DIR) + "/" + name; }

}  // namespace e2e
