// Fuzz target: the key decoder fed what a terminal and a person could send
// together: after a first byte that picks the terminal type, the input is
// chunks, each a time step in milliseconds, a length and the bytes that
// arrived then. Whatever comes:
// - nothing crashes, nothing stays held once the clock has moved on, no
//   more keys come than bytes went in, and every reply is one the terminal
//   could have meant (an OSC text of an answer's length with no end in it, a
//   cursor report off the first row);
// - the same bytes in other pieces, all within the escape wait, give the
//   same keys and replies as in one piece;
// - a string the terminal sends, whatever its text and length, gives no key:
//   an OSC of an answer's length gives its text as one reply.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/terminal/key_decoder.h"

namespace {

using platform::pc::PcKey;
using platform::terminal::KeyDecoder;
using platform::terminal::TerminalReply;

constexpr std::size_t kLongestAnswer = 256;

struct Chunk {
  std::uint64_t step_ms = 0;
  std::string bytes;
};

struct Output {
  std::vector<PcKey> keys;
  std::vector<TerminalReply> replies;
  bool operator==(const Output&) const = default;
};

void Collect(KeyDecoder& decoder, Output& out) {
  while (const std::optional<PcKey> key = decoder.Next()) out.keys.push_back(*key);
  while (std::optional<TerminalReply> reply = decoder.NextReply()) out.replies.push_back(std::move(*reply));
}

void CheckReplies(const Output& out) {
  for (const TerminalReply& reply : out.replies) {
    if (reply.kind == TerminalReply::Kind::kCursorPosition) {
      if (reply.row < 2) fuzz::Fail("a cursor report of row " + std::to_string(reply.row));
      continue;
    }
    if (reply.text.size() > kLongestAnswer)
      fuzz::Fail("an OSC text of " + std::to_string(reply.text.size()) + " bytes");
    if (reply.text.find_first_of("\x1b\a") != std::string::npos) fuzz::Fail("an OSC text holding its end");
  }
}

// A decoder for each terminal type, read from terminfo once.
KeyDecoder Fresh(std::uint8_t pick) {
  static const char* const kTerms[] = {"xterm", "", "linux", "rxvt-unicode", "tmux-256color", "vt220"};
  static std::map<std::size_t, KeyDecoder> made;
  const std::size_t index = pick % std::size(kTerms);
  auto it = made.find(index);
  if (it == made.end()) it = made.emplace(index, KeyDecoder(kTerms[index])).first;
  return it->second;
}

std::vector<Chunk> Chunks(std::string_view input) {
  std::vector<Chunk> chunks;
  while (input.size() >= 2) {
    const std::size_t length = std::min<std::size_t>(static_cast<std::uint8_t>(input[1]), input.size() - 2);
    chunks.push_back(Chunk{static_cast<std::uint8_t>(input[0]), std::string(input.substr(2, length))});
    input.remove_prefix(2 + length);
  }
  return chunks;
}

// The chunks as they came, at their times; the time of the last.
std::uint64_t FeedTimed(KeyDecoder& decoder, const std::vector<Chunk>& chunks, Output& out) {
  std::uint64_t now_ms = 0;
  for (const Chunk& c : chunks) {
    now_ms += c.step_ms;
    decoder.Add(c.bytes, now_ms);
    Collect(decoder, out);
  }
  return now_ms;
}

void CheckTimed(std::uint8_t pick, const std::vector<Chunk>& chunks, std::size_t total_bytes) {
  KeyDecoder decoder = Fresh(pick);
  Output out;
  const std::uint64_t end_ms = FeedTimed(decoder, chunks, out);
  decoder.Timeout(end_ms + 1000);
  Collect(decoder, out);
  CheckReplies(out);
  if (decoder.Deadline()) fuzz::Fail("bytes still held a second after the last came");
  if (out.keys.size() > total_bytes) fuzz::Fail("more keys than bytes");
}

// All the bytes at once, and in the input's pieces 0 to 49 ms apart.
void CheckPiecesWithinTheWait(std::uint8_t pick, const std::vector<Chunk>& chunks, const std::string& all) {
  KeyDecoder whole = Fresh(pick);
  Output at_once;
  whole.Add(all, 0);
  whole.Timeout(2000);
  Collect(whole, at_once);
  KeyDecoder pieces = Fresh(pick);
  Output in_pieces;
  std::uint64_t now_ms = 0;
  for (const Chunk& c : chunks) {
    now_ms = std::min<std::uint64_t>(now_ms + c.step_ms % 8, 49);
    pieces.Add(c.bytes, now_ms);
    Collect(pieces, in_pieces);
  }
  pieces.Timeout(2000);
  Collect(pieces, in_pieces);
  if (!(at_once == in_pieces)) fuzz::Fail("the same bytes in pieces within the escape wait decode otherwise");
}

// After the input, once all is quiet: a string whose text is the input's
// bytes without its ends, repeated, in the input's pieces.
void CheckAStringGivesNoKeys(std::uint8_t pick, const std::vector<Chunk>& chunks, const std::string& all) {
  KeyDecoder decoder = Fresh(pick);
  Output before;
  const std::uint64_t end_ms = FeedTimed(decoder, chunks, before);
  const std::uint64_t start_ms = end_ms + 1000;
  // A string longer than any answer lasts to its end, however late: a BEL
  // ends one still open (or is a key).
  decoder.Add("\a", start_ms - 1);
  decoder.Timeout(start_ms);
  Collect(decoder, before);

  std::string text;
  for (const char c : all) {
    if (c != '\x1b' && c != '\a') text += c;
  }
  const std::string once = text;
  for (int i = 0; i < pick / 16 && text.size() <= 4 * kLongestAnswer; ++i) text += once;
  const char introducer = "]P_^X"[pick % 5];
  static const char* const kEnds[] = {"\x1b\\", "\a", "\x1b"};
  const std::string string = std::string("\x1b") + introducer + text + kEnds[(pick / 5) % 3];
  Output after;
  std::size_t at = 0;
  for (std::size_t i = 0; at < string.size(); ++i) {
    const std::size_t piece = 1 + (i < chunks.size() ? chunks[i].bytes.size() : string.size());
    decoder.Add(std::string_view(string).substr(at, piece), start_ms + std::min<std::size_t>(i, 49));
    at += piece;
  }
  decoder.Timeout(start_ms + 2000);
  Collect(decoder, after);
  if (!after.keys.empty()) fuzz::Fail("a key from inside a string");
  // An OSC is an answer, and so is a DCS that XTVERSION's answer starts
  // (">|" and the terminal's name); any other string is none.
  constexpr std::string_view kVersionPrefix = ">|";
  std::vector<TerminalReply> want;
  if (text.size() <= kLongestAnswer && introducer == ']')
    want.push_back({TerminalReply::Kind::kOsc, 0, 0, text});
  if (text.size() <= kLongestAnswer && introducer == 'P' && text.starts_with(kVersionPrefix))
    want.push_back({TerminalReply::Kind::kTerminalVersion, 0, 0, text.substr(kVersionPrefix.size())});
  if (after.replies != want) fuzz::Fail("a string did not give its one reply");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) return 0;
  const auto pick = static_cast<std::uint8_t>(input[0]);
  input.remove_prefix(1);
  const std::vector<Chunk> chunks = Chunks(input);
  std::string all;
  for (const Chunk& c : chunks) all += c.bytes;
  CheckTimed(pick, chunks, all.size());
  CheckPiecesWithinTheWait(pick, chunks, all);
  CheckAStringGivesNoKeys(pick, chunks, all);
  return 0;
}
