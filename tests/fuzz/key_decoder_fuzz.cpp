// Fuzz target: the key decoder fed what a terminal and a person could send
// together: the input is chunks, each a time step in milliseconds, a length
// and the bytes that arrived then. Whatever comes, nothing crashes, nothing
// stays held for ever once the clock has moved on, and every reply is one
// the terminal could have meant: an OSC text with no control in it, or a
// cursor report off the first row.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/terminal/key_decoder.h"

namespace {

void CheckReplies(platform::KeyDecoder& decoder) {
  while (const std::optional<platform::TerminalReply> reply = decoder.NextReply()) {
    if (reply->kind == platform::TerminalReply::Kind::kCursorPosition) {
      if (reply->row < 2) fuzz::Fail("a cursor report of row " + std::to_string(reply->row));
      continue;
    }
    if (reply->text.size() > 256)
      fuzz::Fail("an OSC text of " + std::to_string(reply->text.size()) + " bytes");
    if (reply->text.find_first_of("\x1b\a") != std::string::npos) fuzz::Fail("an OSC text holding its end");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kTerms[] = {"xterm", "", "linux", "rxvt"};
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) return 0;
  platform::KeyDecoder decoder(kTerms[static_cast<std::uint8_t>(input[0]) % 4]);
  input.remove_prefix(1);
  std::uint64_t now_ms = 0;
  while (input.size() >= 2) {
    now_ms += static_cast<std::uint8_t>(input[0]);
    const std::size_t length = std::min<std::size_t>(static_cast<std::uint8_t>(input[1]), input.size() - 2);
    decoder.Add(input.substr(2, length), now_ms);
    input.remove_prefix(2 + length);
    while (decoder.Next()) {
    }
    CheckReplies(decoder);
  }
  decoder.Timeout(now_ms + 1000);
  while (decoder.Next()) {
  }
  CheckReplies(decoder);
  if (decoder.Deadline()) fuzz::Fail("bytes still held a second after the last came");
  return 0;
}
