// Terminal bytes to PC keys, given the time each piece arrived. Pure: it
// never reads a descriptor, so the keyboard feeds it what it read and when,
// and tests feed it bytes and times of their own.
//
// An Escape followed by more bytes within the escape wait may begin a longer
// key; one whose next byte came later is an Escape of its own, however late
// the bytes are handed in. A key sent with an Escape in front (the terminal's
// Alt) that the PC keyboard has no code for gives Escape and then the key.
// What the terminal sends back to the program's questions (a cursor position
// report, an OSC reply, the device attributes, a mode's report) is not a
// key: it comes out as a reply, and so does the terminal's name (DA2,
// XTVERSION). No string the
// terminal sends (OSC, DCS, APC, PM, SOS) ever becomes keys, however long
// and however long it pauses; only a short one cut off for the string wait
// may have been Alt and what was typed after it, and is given back as that.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console_backend.h"
#include "platform/terminal/key_parser.h"
#include "platform/terminal/key_tree.h"

namespace platform::terminal {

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
    // DA2 - the secondary device attributes, CSI > Pp ; Pv ; Pc c: text
    // holds the parameters ("1;115;0").
    kSecondaryAttributes,
    // XTVERSION's answer, DCS > | name ST: text holds the name
    // ("Konsole 22.12.3").
    kTerminalVersion,
  };
  Kind kind = Kind::kOsc;
  int row = 0;  // kCursorPosition, from 1
  int column = 0;
  std::string text{};  // kOsc, kDeviceAttributes, kSecondaryAttributes, kTerminalVersion
  int mode = 0;        // kModeReport
  int setting = 0;
  bool operator==(const TerminalReply&) const = default;
};

class KeyDecoder {
 public:
  // Decodes the key strings terminfo gives for the terminal type, and the
  // common xterm ones for every type, known or not.
  explicit KeyDecoder(const char* term);

  // Bytes that arrived at now_ms; times never go backwards.
  void Add(std::string_view bytes, std::uint64_t now_ms);
  // The clock reached now_ms with no bytes: a waiting Escape whose wait is
  // over becomes a key.
  void Timeout(std::uint64_t now_ms);
  // The oldest key decoded and not yet taken.
  std::optional<pc::PcKey> Next();
  // The oldest reply of the terminal not yet taken.
  std::optional<TerminalReply> NextReply();
  // When the bytes held back (an Escape that may begin a key, a short string
  // that may have been typed) turn into keys unless more arrive; empty when
  // nothing is held back.
  std::optional<std::uint64_t> Deadline() const;
  // Forgets keys and bytes alike; replies already decoded stay, and so does
  // a string coming in, which is never given back as typed.
  void Clear();

 private:
  // A string the terminal sends, ESC and its introducer left off.
  struct String {
    char introducer = ']';
    std::string text{};        // as far as it is kept
    bool too_long = false;     // longer than any answer: dropped to its end, however late
    bool may_be_typed = true;  // cut off, it may have been Alt and keys typed after it
  };

  void Take(char byte, std::uint64_t now_ms);
  void TakeHeld(bool force);
  void Emit(const ParsedInput& parsed, std::uint64_t last_ms, std::string text);
  void EmitKey(const ParsedInput& parsed);
  void TakeStringByte(char byte, std::uint64_t now_ms);
  void GiveBackString();

  KeyTree tree_;
  std::string held_;                       // bytes of a key not yet whole
  std::vector<std::uint64_t> arrived_ms_;  // when each held byte arrived
  std::deque<pc::PcKey> keys_;             // decoded, oldest first
  std::deque<TerminalReply> replies_;      // likewise
  std::optional<String> string_;           // a string coming in
  std::uint64_t string_last_ms_ = 0;       // when its last byte came
  bool after_string_ = false;              // an ESC just ended one: a '\\' next is ST's
  std::uint64_t after_string_ms_ = 0;
  bool skipping_ = false;  // a control sequence longer than any, dropped to its final byte
};

}  // namespace platform::terminal
