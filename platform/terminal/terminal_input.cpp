#include "platform/terminal/terminal_input.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/terminal/full_screen.h"
#include "platform/terminal/key_strings.h"

namespace platform::terminal {

bool TerminalInput::Open() {
  if (open_) return true;
  const char* term = std::getenv("TERM");
  const TerminfoKeys terminfo = ReadTerminfoKeys(term);
  keypad_on_ = terminfo.keypad_on;
  keypad_off_ = terminfo.keypad_off;
  if (decoder_ == nullptr) decoder_ = std::make_unique<KeyDecoder>(term);
  if (!Start()) {
    Stop();
    return false;
  }
  if (in_fd_ < 0) in_fd_ = terminal::OpenInput();
  if (in_fd_ < 0) in_fd_ = STDIN_FILENO;
  open_ = true;
  return true;
}

// Raw modes from the modes as they are now, which are saved, and the
// keypad mode. Ctrl-C stays a signal (the PC's Ctrl-Break); Ctrl-\ and
// Ctrl-Z come as keys (the full-screen etiquette gives Ctrl-Z back to the
// shell). The output is left as it is.
bool TerminalInput::Start() {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return false;
  saved_modes_ = modes;
  have_saved_modes_ = true;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ISTRIP | INLCR | IGNCR | ICRNL);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  modes.c_cc[VSUSP] = _POSIX_VDISABLE;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &modes) != 0) return false;
  // Every way out, a signal's too, gives the keypad back as terminfo says;
  // where that cannot be, it stays as it is (its keys are read in either mode).
  if (keypad_on_.empty() || keypad_off_.empty() || !terminal::KeypadInUse(keypad_off_)) return true;
  keypad_on_sent_ = true;  // before the write: a part of it may reach the terminal
  return terminal::WriteAll(keypad_on_);
}

void TerminalInput::Stop() {
  if (keypad_on_sent_) terminal::WriteAll(keypad_off_);
  keypad_on_sent_ = false;
  if (have_saved_modes_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes_);
  have_saved_modes_ = false;
}

void TerminalInput::Close() {
  if (!open_) return;
  Stop();
  if (in_fd_ != STDIN_FILENO) close(in_fd_);
  in_fd_ = -1;
  open_ = false;
}

void TerminalInput::Restart() {
  if (!open_) return;
  Stop();
  Start();
}

int TerminalInput::Fd() const { return open_ && !gone_ ? in_fd_ : -1; }

TerminalInput::ReadResult TerminalInput::Read(std::uint64_t now_ms, bool readable) {
  if (!open_ || gone_) return gone_ ? ReadResult::kGone : ReadResult::kRead;
  for (;;) {
    // What the terminal holds, so that a read never waits; a terminal that
    // said it was readable and holds nothing has hung up, which the read tells.
    int waiting = 0;
    if (ioctl(in_fd_, FIONREAD, &waiting) < 0) waiting = readable ? 1 : 0;
    if (waiting <= 0 && !readable) return ReadResult::kRead;
    readable = false;
    char bytes[4096];
    const ssize_t got = read(in_fd_, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    // Bytes held for a line: a suspend came between the count and the
    // read and left the shell's modes, which the resume replaces.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadResult::kRead;
    if (got < 0 && errno != EIO) return ReadResult::kFailed;
    if (got <= 0) {
      gone_ = true;  // end of file, or EIO: the terminal has hung up
      return ReadResult::kGone;
    }
    decoder_->Add(std::string_view(bytes, static_cast<std::size_t>(got)), now_ms);
  }
}

std::optional<pc::PcKey> TerminalInput::Take(std::uint64_t now_ms) {
  if (decoder_ == nullptr) return std::nullopt;
  decoder_->Timeout(now_ms);
  return decoder_->Next();
}

std::optional<TerminalReply> TerminalInput::TakeReply() {
  return decoder_ != nullptr ? decoder_->NextReply() : std::nullopt;
}

std::optional<std::uint64_t> TerminalInput::EscapeDeadline() const {
  return decoder_ != nullptr ? decoder_->Deadline() : std::nullopt;
}

void TerminalInput::Drop() {
  if (open_ && !gone_) tcflush(STDIN_FILENO, TCIFLUSH);
  if (decoder_ != nullptr) decoder_->Clear();
}

}  // namespace platform::terminal
