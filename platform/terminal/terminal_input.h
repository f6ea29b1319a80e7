// The keyboard: the terminal's raw modes and keypad mode on standard input,
// set here and given back; the bytes are read here, whenever the console
// waits or draws, and stamped with the time they were read, so that a key
// typed while the program was busy is decoded as it was typed. The caller
// waits on Fd() and calls Read when it is readable.
#pragma once

#include <termios.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/console/console_backend.h"
#include "platform/terminal/key_decoder.h"

namespace platform::terminal {

class TerminalInput {
 public:
  TerminalInput() = default;
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;
  ~TerminalInput() { Close(); }

  // Raw modes and keypad mode on the terminal on standard input; false, with
  // whatever it changed given back, when the terminal refuses them.
  bool Open();
  // Keypad mode and the modes as they were found.
  void Close();
  // After a suspend: the modes as the shell left them saved anew, raw again.
  void Restart();
  // The terminal's input; -1 once it has hung up or before Open.
  int Fd() const;

  enum class ReadResult {
    kRead,    // read what there was (perhaps nothing)
    kGone,    // the terminal has hung up: no more bytes will come
    kFailed,  // a read failed; errno says why
  };
  // Reads what the terminal has now, without waiting, stamped with now_ms;
  // readable when a wait said there is something (an end of file, say).
  ReadResult Read(std::uint64_t now_ms, bool readable);
  // The next key read, once an Escape's wait is over by now_ms.
  std::optional<pc::PcKey> Take(std::uint64_t now_ms);
  // The oldest answer of the terminal to the picture's questions.
  std::optional<TerminalReply> TakeReply();
  // When a held-back Escape becomes a key unless more bytes come.
  std::optional<std::uint64_t> EscapeDeadline() const;
  // Whether the terminal has hung up.
  bool Gone() const { return gone_; }
  // Forgets everything typed ahead, read or not (replies already read stay).
  void Drop();

 private:
  bool Start();
  void Stop();

  std::unique_ptr<KeyDecoder> decoder_;
  // Where the bytes are read: the terminal's own description of ours that
  // never blocks, else standard input itself.
  int in_fd_ = -1;
  bool open_ = false;
  bool gone_ = false;
  termios saved_modes_{};  // as Start found them
  bool have_saved_modes_ = false;
  std::string keypad_on_;   // terminfo's smkx: the keys send what terminfo says
  std::string keypad_off_;  // and rmkx
  bool keypad_on_sent_ = false;
};

}  // namespace platform::terminal
