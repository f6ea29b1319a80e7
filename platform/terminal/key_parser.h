// What the bytes at the front of the terminal's input are: a key (by the
// tree of key strings, the xterm forms with a modifier parameter, UTF-8
// text, a control character, any of them with an Escape in front for the
// terminal's Alt), a cursor position report, the start of a string the
// terminal sends (OSC, DCS, APC, PM, SOS), or bytes that are no key. Pure,
// and total: any bytes at all give one of these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/terminal/key_tree.h"
#include "platform/terminal/terminal_key.h"

namespace platform::terminal {

// The most bytes of a control sequence, from its Escape to its final byte:
// more than any key or report has.
inline constexpr std::size_t kLongestSequence = 32;
// The most bytes of an answer that begins CSI ? or CSI >, which no key does: a
// terminal's device attributes may list many more parameters than a key has.
inline constexpr std::size_t kLongestReply = 128;

// The bytes begin CSI ? or CSI >: an answer of the terminal's, never a key.
inline bool BeginsReply(std::string_view bytes) {
  return bytes.substr(0, 3) == "\x1b[?" || bytes.substr(0, 3) == "\x1b[>";
}

struct ParsedInput {
  enum class Kind : std::uint8_t {
    kIncomplete,    // the start of something that more bytes would finish
    kKey,           // key below
    kNothing,       // no key: an unknown sequence, a broken character; dropped
    kCursorReport,  // row and column below
    kString,        // introducer below; the string's text follows, up to its end
    kLongSequence,  // a control sequence longer than any: dropped, the rest of it too
    // DA1's answer, CSI ? Ps ; ... c: the primary device attributes, which
    // every terminal answers; its parameters are bytes 3 to length - 1.
    kDeviceAttributes,
    kModeReport,  // DECRPM's answer, CSI ? Pd ; Ps $ y: mode and setting below
    // DA2's answer, CSI > Pp ; Pv ; Pc c: the secondary device attributes,
    // which say what terminal it is; its parameters likewise.
    kSecondaryAttributes,
  };
  Kind kind = Kind::kNothing;
  std::size_t length = 0;  // the bytes taken, from the front
  TerminalKey key{};
  // kKey: an Escape came in front of the key (the terminal's Alt); key has
  // the modifiers of what followed it.
  bool escape_prefixed = false;
  int row = 0, column = 0;    // kCursorReport, from 1
  int mode = 0, setting = 0;  // kModeReport
  char introducer = 0;        // kString: ']' OSC, 'P' DCS, '_' APC, '^' PM, 'X' SOS
};

// bytes are not empty. force: no more bytes come in time to finish what the
// bytes begin, so the answer is never kIncomplete.
ParsedInput ParseFront(const KeyTree& keys, std::string_view bytes, bool force);

}  // namespace platform::terminal
