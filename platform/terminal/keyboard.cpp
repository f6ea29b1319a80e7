#include "platform/terminal/keyboard.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/terminal/key_map.h"

namespace platform {

bool Keyboard::Open() {
  // libtermkey's terminfo loader aborts on an unset TERM; an empty one makes
  // it decode the common xterm sequences without terminfo.
  if (std::getenv("TERM") == nullptr) setenv("TERM", "", 0);
  if (termkey_ == nullptr) termkey_ = termkey_new(STDIN_FILENO, kTermKeyFlags);
  if (termkey_ != nullptr && decoder_ == nullptr)
    decoder_ = std::make_unique<KeyDecoder>(std::getenv("TERM"));
  return termkey_ != nullptr;
}

void Keyboard::Close() {
  if (termkey_ == nullptr) return;
  termkey_destroy(termkey_);
  termkey_ = nullptr;
}

void Keyboard::Restart() {
  if (termkey_ == nullptr) return;
  termkey_stop(termkey_);
  termkey_start(termkey_);
}

int Keyboard::Fd() const { return termkey_ != nullptr && !gone_ ? STDIN_FILENO : -1; }

Keyboard::ReadResult Keyboard::Read(std::uint64_t now_ms, bool readable) {
  if (termkey_ == nullptr || gone_) return gone_ ? ReadResult::kGone : ReadResult::kRead;
  for (;;) {
    // What the terminal holds, so that a read never waits; a terminal that
    // said it was readable and holds nothing has hung up, which the read tells.
    int waiting = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &waiting) < 0) waiting = readable ? 1 : 0;
    if (waiting <= 0 && !readable) return ReadResult::kRead;
    readable = false;
    char bytes[4096];
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno != EIO) return ReadResult::kFailed;
    if (got <= 0) {
      gone_ = true;  // end of file, or EIO: the terminal has hung up
      return ReadResult::kGone;
    }
    decoder_->Add(std::string_view(bytes, static_cast<std::size_t>(got)), now_ms);
  }
}

std::optional<PcKey> Keyboard::Take(std::uint64_t now_ms) {
  if (decoder_ == nullptr) return std::nullopt;
  decoder_->Timeout(now_ms);
  return decoder_->Next();
}

std::optional<TerminalReply> Keyboard::TakeReply() {
  return decoder_ != nullptr ? decoder_->NextReply() : std::nullopt;
}

std::optional<std::uint64_t> Keyboard::EscapeDeadline() const {
  return decoder_ != nullptr ? decoder_->Deadline() : std::nullopt;
}

void Keyboard::Drop() {
  if (termkey_ != nullptr && !gone_) tcflush(STDIN_FILENO, TCIFLUSH);
  if (decoder_ != nullptr) decoder_->Clear();
}

}  // namespace platform
