// Terminal bytes to PC keys, given the time each piece arrived. Pure: it
// never reads a descriptor, so the keyboard feeds it what it read and when,
// and tests feed it bytes and times of their own.
//
// An Escape followed by more bytes within the escape wait may begin a longer
// key; one whose next byte came later is an Escape of its own, however late
// the bytes are handed in. A key sent with an Escape in front (the terminal's
// Alt) that the PC keyboard has no code for gives Escape and then the key.
// What the terminal sends back to the program's questions (a cursor position
// report, an OSC reply, the device attributes, a mode report) is not a key:
// it comes out as a reply.
#pragma once

#include <termkey.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/backend.h"
#include "platform/terminal/key_byte_filter.h"

namespace platform {

// The terminal's answer to a question the picture asked.
struct TerminalReply {
  enum class Kind {
    // CPR on any row but the first: a report of row 1 would be the same
    // bytes as F3 with a modifier, as xterm sends it.
    kCursorPosition,
    kOsc,  // an OSC string: text as between "ESC ]" and ST
    // DA1 - the primary device attributes, CSI ? Ps ; ... c: text holds
    // the parameters ("62;22"). Every terminal answers the question.
    kDeviceAttributes,
    // DECRPM - the report of a DEC private mode, CSI ? Pd ; Ps $ y: mode
    // is Pd, setting Ps (0 not recognised, 1 set, 2 reset, 3 and 4 for ever so).
    kModeReport,
  };
  Kind kind = Kind::kOsc;
  int row = 0;  // kCursorPosition, from 1
  int column = 0;
  std::string text{};  // kOsc, kDeviceAttributes
  int mode = 0;        // kModeReport
  int setting = 0;
  bool operator==(const TerminalReply&) const = default;
};

class KeyDecoder {
 public:
  // Decodes the sequences the terminal type names (terminfo), and the
  // common xterm ones for an empty or unknown type.
  explicit KeyDecoder(const char* term);
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;
  ~KeyDecoder();

  // Bytes that arrived at now_ms; times never go backwards.
  void Add(std::string_view bytes, std::uint64_t now_ms);
  // The clock reached now_ms with no bytes: a waiting Escape whose wait is
  // over becomes a key.
  void Timeout(std::uint64_t now_ms);
  // The oldest key decoded and not yet taken.
  std::optional<PcKey> Next();
  // The oldest reply of the terminal not yet taken.
  std::optional<TerminalReply> NextReply();
  // When the bytes held back (an Escape that may begin a key) turn into
  // keys unless more arrive; empty when nothing is held back.
  std::optional<std::uint64_t> Deadline() const;
  // Forgets keys and bytes alike; replies already decoded stay.
  void Clear();

 private:
  void TakeStringByte(char c, std::uint64_t now_ms);
  void PushKeyBytes(std::string_view bytes, std::uint64_t now_ms);
  std::size_t Push(std::string_view bytes);
  void TakeKeys();
  bool TakeOne(bool force);
  void Emit(TermKeyKey key, std::string_view bytes);
  std::optional<TerminalReply> PrivateReply(const TermKeyKey& key) const;

  TermKey* termkey_ = nullptr;
  int escape_wait_ms_ = 0;
  std::string held_;                       // bytes libtermkey holds, not yet a key
  std::vector<std::uint64_t> arrived_ms_;  // when each held byte arrived
  std::deque<PcKey> keys_;                 // decoded, oldest first
  std::deque<TerminalReply> replies_;      // likewise
  KeyByteFilter filter_{};                 // what libtermkey may safely be handed
  std::optional<std::string> string_;      // an OSC answer coming in, ESC ] left off
  std::uint64_t string_last_ms_ = 0;       // when its last byte came
  bool after_string_ = false;              // an ESC just ended one: a '\\' next is ST's
};

}  // namespace platform
