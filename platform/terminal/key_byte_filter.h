// What of the terminal's bytes libtermkey is handed. libtermkey 0.22 reads
// out of bounds, and may crash, on some malformed sequences: a CSI with an
// intermediate byte that ends like a cursor key (ESC [ $ R), a CSI with a
// control or an 8-bit byte inside, a 0x9B where a key begins, a broken
// UTF-8 character. No key is sent so, but line noise, a paste or a
// confused terminal may send them; this filter lets only well-formed
// sequences and whole characters through, ending a broken CSI early as an
// unknown one, which maps to no key. Pure, byte by byte, across reads; its
// state follows what it has handed on, since that is what libtermkey sees.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class KeyByteFilter {
 public:
  // libtermkey holds nothing now: no escape sequence is in progress (a
  // character still coming is the filter's own).
  void Reset() {
    in_ = In::kText;
    intermediate_ = false;
    digits_ = 0;
  }
  // The last byte handed on was an Escape (a character coming is dropped
  // if a 7-bit byte comes next).
  bool AfterEscape() const { return in_ == In::kEscape; }
  // The bytes to hand libtermkey for these, appended to out.
  void Filter(std::string_view bytes, std::string& out);

 private:
  void Take(unsigned char byte, std::string& out);
  void HandOnCharacter(std::string& out);
  void HandOnSevenBit(unsigned char byte, std::string& out);

  enum class In { kText, kEscape, kCsi };
  In in_ = In::kText;          // in what libtermkey has been handed
  bool intermediate_ = false;  // the CSI has a byte 0x20-0x2F
  int digits_ = 0;             // of the CSI's parameter being read
  std::string utf8_{};         // a character coming, held back until whole
  int utf8_left_ = 0;          // its continuation bytes still to come
};

}  // namespace platform
