#include "platform/terminal/restore_sequence.h"

#include <algorithm>

namespace platform::terminal {
namespace {

// CAN ends an escape sequence in progress, the space ends a UTF-8 sequence
// cut short (on the alternate screen, which is then left), and synchronized
// output is ended.
constexpr std::string_view kEndCutFrame = "\x18 \x1b[?2026l";
// SGR 0, the screen cleared (a terminal without an alternate screen shows
// the shell on a clear screen, not under the last frame), cursor on, main screen.
constexpr std::string_view kLeaveScreen = "\x1b[0m\x1b[H\x1b[2J\x1b[?25h\x1b[?1049l";
constexpr std::size_t kKeypadAt = kEndCutFrame.size() + kLeaveScreen.size();

}  // namespace

RestoreSequence::RestoreSequence() { Compose(kKeypadNormalMode, {}); }

void RestoreSequence::Compose(std::string_view keypad, std::string_view palette) {
  static_assert(kKeypadAt + kMaxKeypad + kMaxPalette <= kMaxSize);
  const std::size_t next = current_ == 0 ? 1 : 0;
  Composed& into = composed_[next];
  char* end = into.bytes.data();
  for (std::string_view piece : {kEndCutFrame, kLeaveScreen, keypad, palette}) {
    end = std::copy(piece.begin(), piece.end(), end);
  }
  into.size = static_cast<std::size_t>(end - into.bytes.data());
  into.keypad_size = keypad.size();
  current_ = static_cast<std::sig_atomic_t>(next);
}

bool RestoreSequence::SetKeypad(std::string_view normal_mode) {
  if (normal_mode.size() > kMaxKeypad) return false;
  const Composed& now = Current();
  Compose(normal_mode, std::string_view(now.bytes.data(), now.size).substr(kKeypadAt + now.keypad_size));
  return true;
}

bool RestoreSequence::SetPalette(std::string_view restore) {
  if (restore.size() > kMaxPalette) return false;
  Compose(Keypad(), restore);
  return true;
}

std::string_view RestoreSequence::Ordinary() const { return AfterAFault().substr(kEndCutFrame.size()); }

std::string_view RestoreSequence::AfterAFault() const {
  const Composed& now = Current();
  return {now.bytes.data(), now.size};
}

std::string_view RestoreSequence::Keypad() const {
  const Composed& now = Current();
  return {now.bytes.data() + kKeypadAt, now.keypad_size};
}

}  // namespace platform::terminal
