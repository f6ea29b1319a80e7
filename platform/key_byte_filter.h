// What of the terminal's bytes libtermkey is handed. libtermkey 0.22 reads
// out of bounds, and may crash, on some malformed sequences: a CSI with an
// intermediate byte that ends like a cursor key (ESC [ $ R), a CSI with a
// control or an 8-bit byte inside, a lone 0x9B. No key is sent so, but line
// noise, a paste or a confused terminal may send them; this filter lets
// only well-formed sequences through, ending a broken CSI early as an
// unknown one, which maps to no key. Pure, byte by byte, across reads.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class KeyByteFilter {
 public:
  // libtermkey holds nothing now: no sequence is in progress.
  void Reset() { state_ = State{}; }
  // The bytes to hand libtermkey for these, appended to out.
  void Filter(std::string_view bytes, std::string& out);

 private:
  void Take(unsigned char byte, std::string& out);

  struct State {
    enum class In { kText, kUtf8, kEscape, kCsi } in = In::kText;
    int utf8_left = 0;          // continuation bytes still to come
    bool intermediate = false;  // the CSI has a byte 0x20-0x2F
    int digits = 0;             // of the CSI's parameter being read
  };
  State state_{};
};

}  // namespace platform
