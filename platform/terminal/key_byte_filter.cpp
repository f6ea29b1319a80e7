#include "platform/terminal/key_byte_filter.h"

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
  if (utf8_left_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      utf8_ += static_cast<char>(byte);
      if (--utf8_left_ == 0) HandOnCharacter(out);
      return;
    }
    utf8_.clear();  // cut short: dropped, and the byte is read afresh
    utf8_left_ = 0;
  }
  if (byte >= 0x80) {
    const int continuations = ContinuationsAfter(byte);
    if (continuations < 0) return;  // a stray 8-bit byte (0x9B would begin a CSI): dropped
    utf8_.assign(1, static_cast<char>(byte));
    utf8_left_ = continuations;
    return;
  }
  HandOnSevenBit(byte, out);
}

// A whole character of two bytes or more: text, after an Escape too (Alt);
// inside a CSI it ends the CSI first.
void KeyByteFilter::HandOnCharacter(std::string& out) {
  if (in_ == In::kCsi) out += kUnknownFinal;
  in_ = In::kText;
  out += utf8_;
  utf8_.clear();
}

void KeyByteFilter::HandOnSevenBit(unsigned char byte, std::string& out) {
  switch (in_) {
    case In::kCsi:
      if (byte >= '0' && byte <= '9' && digits_ < kLongestNumber) {
        ++digits_;
        out += static_cast<char>(byte);
        return;
      }
      if (byte >= 0x3A && byte <= 0x3F) {
        digits_ = 0;
        out += static_cast<char>(byte);
        return;
      }
      if (byte >= 0x20 && byte <= 0x2F) {
        intermediate_ = true;
        out += static_cast<char>(byte);
        return;
      }
      in_ = In::kText;
      if (byte >= 0x40 && byte <= 0x7E) {
        const bool unsafe =
            intermediate_ && kUnsafeFinals.find(static_cast<char>(byte)) != std::string_view::npos;
        out += unsafe ? kUnknownFinal : static_cast<char>(byte);
        return;
      }
      // A control, DEL or a number too long for any key (it would
      // overflow) inside: the CSI ends here, and the byte is read afresh.
      out += kUnknownFinal;
      break;
    case In::kEscape:
      in_ = In::kText;
      if (byte == '[') {
        in_ = In::kCsi;
        intermediate_ = false;
        digits_ = 0;
        out += static_cast<char>(byte);
        return;
      }
      break;
    case In::kText:
      break;
  }
  if (byte == kEsc) in_ = In::kEscape;
  out += static_cast<char>(byte);
}

}  // namespace platform
