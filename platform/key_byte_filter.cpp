#include "platform/key_byte_filter.h"

namespace platform {
namespace {

constexpr unsigned char kEsc = 0x1b;
// Ends a broken CSI: a final byte that names no key.
constexpr char kUnknownFinal = 'z';
// The final bytes of libtermkey's cursor and keypad keys, on which it reads
// out of bounds when the CSI has an intermediate byte.
constexpr std::string_view kUnsafeFinals = "ABCDEFHPQRSZ";
// The most digits a parameter of any key has (a code point, 1114111).
constexpr int kLongestNumber = 7;

// How many continuation bytes a UTF-8 lead byte takes; -1 for a byte that
// cannot begin a character.
int ContinuationsAfter(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return -1;
}

}  // namespace

void KeyByteFilter::Filter(std::string_view bytes, std::string& out) {
  for (char c : bytes) Take(static_cast<unsigned char>(c), out);
}

void KeyByteFilter::Take(unsigned char byte, std::string& out) {
  using In = State::In;
  const State before = state_;
  switch (state_.in) {
    case In::kCsi:
      if (byte >= '0' && byte <= '9' && state_.digits < kLongestNumber) {
        ++state_.digits;
        out += static_cast<char>(byte);
        return;
      }
      if (byte >= 0x3A && byte <= 0x3F) {
        state_.digits = 0;
        out += static_cast<char>(byte);
        return;
      }
      if (byte >= 0x20 && byte <= 0x2F) {
        state_.intermediate = true;
        out += static_cast<char>(byte);
        return;
      }
      state_.in = In::kText;
      if (byte >= 0x40 && byte <= 0x7E) {
        const bool unsafe =
            state_.intermediate && kUnsafeFinals.find(static_cast<char>(byte)) != std::string_view::npos;
        out += unsafe ? kUnknownFinal : static_cast<char>(byte);
        return;
      }
      // A control, DEL, an 8-bit byte or a number too long for any key (it
      // would overflow) inside: the CSI ends here.
      out += kUnknownFinal;
      break;  // and the byte is read afresh
    case In::kEscape:
      state_.in = In::kText;
      if (byte == '[') {
        state_.in = In::kCsi;
        state_.intermediate = false;
        state_.digits = 0;
        out += static_cast<char>(byte);
        return;
      }
      break;
    case In::kUtf8:
      if (byte >= 0x80 && byte <= 0xBF) {
        out += static_cast<char>(byte);
        if (--state_.utf8_left == 0) state_.in = In::kText;
        return;
      }
      state_.in = In::kText;  // cut short: libtermkey ends it, the byte is read afresh
      break;
    case In::kText:
      break;
  }
  if (byte == kEsc) {
    state_.in = In::kEscape;
  } else if (byte >= 0x80) {
    const int continuations = ContinuationsAfter(byte);
    if (continuations < 0) {
      // A stray 8-bit byte (0x9B would begin a CSI): dropped, so that
      // libtermkey is where it was. A CSI it cut is over all the same.
      if (before.in != In::kCsi) state_ = before;
      return;
    }
    state_.in = In::kUtf8;
    state_.utf8_left = continuations;
  }
  out += static_cast<char>(byte);
}

}  // namespace platform
