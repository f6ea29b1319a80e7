// The bytes that give the terminal back, composed ahead of any need from
// their pieces: the screen (the main one, with colours and cursor as the user
// had them), the keypad's normal mode and the palette as found. The ordinary
// end and a signal handler write the same pieces; the handler's come after a
// frame cut anywhere, so an end of whatever escape or UTF-8 sequence was cut
// leads them.
#pragma once

#include <array>
#include <csignal>
#include <cstddef>
#include <string_view>

namespace platform::terminal {

// The keypad's normal mode (rmkx) as xterm and its kin take it, where the
// keyboard hands in nothing of its own.
inline constexpr std::string_view kKeypadNormalMode = "\x1b[?1l\x1b>";

class RestoreSequence {
 public:
  // The longest keypad and palette pieces kept: a terminal's rmkx, and
  // sixteen OSC 4 settings with four hex digits a channel.
  static constexpr std::size_t kMaxKeypad = 64;
  static constexpr std::size_t kMaxPalette = 512;

  RestoreSequence();

  // Hands in the keypad's normal mode, or the palette's restore (empty: the
  // palette was never changed). False, with the sequence unchanged, when the
  // piece is too long. A handler that interrupts either still finds a whole
  // sequence, the one before.
  bool SetKeypad(std::string_view normal_mode);
  bool SetPalette(std::string_view restore);

  // The screen, the keypad and the palette, after whole frames.
  std::string_view Ordinary() const;
  // The same after output may have been cut anywhere: in an escape or a
  // UTF-8 sequence, inside synchronized output. Async-signal-safe.
  std::string_view AfterAFault() const;
  // Only the keypad's normal mode, for an end before the screen was taken.
  // Async-signal-safe.
  std::string_view Keypad() const;

 private:
  static constexpr std::size_t kMaxSize = 64 + kMaxKeypad + kMaxPalette;
  struct Composed {
    std::array<char, kMaxSize> bytes{};
    std::size_t size = 0;
    std::size_t keypad_size = 0;
  };
  void Compose(std::string_view keypad, std::string_view palette);
  const Composed& Current() const { return composed_[static_cast<std::size_t>(current_)]; }

  // Two, so that the next is written while a handler may read the current.
  std::array<Composed, 2> composed_{};
  volatile std::sig_atomic_t current_ = 0;
};

}  // namespace platform::terminal
