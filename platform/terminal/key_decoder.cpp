#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/pc/key_codes.h"
#include "platform/terminal/key_map.h"

namespace platform {
namespace {

constexpr char kEsc = '\x1b';
// How long an answer may pause before it counts as cut off.
constexpr std::uint64_t kStringWaitMs = 500;

// Bytes that are a key with an Escape in front, as a terminal sends Alt, and
// not a control sequence (CSI or SS3, three bytes or more) that merely
// begins with one.
bool EscapePrefixed(std::string_view bytes) {
  if (bytes.size() < 2 || bytes[0] != kEsc) return false;
  return bytes[1] == kEsc || bytes.size() == 2 || (bytes[1] != '[' && bytes[1] != 'O');
}

// A decimal number that is all of the text.
std::optional<int> WholeNumber(std::string_view text) {
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc{} || text.empty() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// CPR - Cursor Position Report, ESC [ row ; column R, on a row after the first.
std::optional<TerminalReply> CursorReport(std::string_view bytes) {
  if (bytes.size() < 6 || bytes.substr(0, 2) != "\x1b[" || bytes.back() != 'R') return std::nullopt;
  const std::string_view numbers = bytes.substr(2, bytes.size() - 3);
  const std::size_t semicolon = numbers.find(';');
  if (semicolon == std::string_view::npos) return std::nullopt;
  const std::optional<int> row = WholeNumber(numbers.substr(0, semicolon));
  const std::optional<int> column = WholeNumber(numbers.substr(semicolon + 1));
  if (!row || !column || *row < 2) return std::nullopt;
  return TerminalReply{TerminalReply::Kind::kCursorPosition, *row, *column, {}};
}

// The bytes of the CSI at the start, Escapes in front of it included; 0
// when it is not whole.
std::size_t CsiLength(std::string_view bytes) {
  const std::size_t open = bytes.find_first_not_of(kEsc);
  if (open == 0 || open == std::string_view::npos || bytes[open] != '[') return 0;
  for (std::size_t i = open + 1; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x40 && c <= 0x7E) return i + 1;
    if (c < 0x20 || c > 0x3F) return 0;
  }
  return 0;
}

// A reply that begins CSI ?, which no key does.
bool IsPrivateReply(std::string_view bytes) { return bytes.substr(0, 3) == "\x1b[?"; }

// libtermkey 0.22 hands some malformed CSIs back with a type or a key
// symbol it never set: such a key is dropped, its fields read as plain ints.
bool Plausible(const TermKeyKey& key) {
  int type = 0;
  std::memcpy(&type, &key.type, sizeof type);
  if (type < TERMKEY_TYPE_UNKNOWN_CSI || type > TERMKEY_TYPE_OSC) return false;
  if (type != TERMKEY_TYPE_KEYSYM) return true;
  int sym = 0;
  std::memcpy(&sym, &key.code.sym, sizeof sym);
  return sym >= TERMKEY_SYM_UNKNOWN && sym < TERMKEY_N_SYMS;
}

}  // namespace

KeyDecoder::KeyDecoder(const char* term)
    : termkey_(termkey_new_abstract(term != nullptr ? term : "", kTermKeyFlags | TERMKEY_FLAG_NOTERMIOS)) {
  if (termkey_ != nullptr) escape_wait_ms_ = termkey_get_waittime(termkey_);
}

KeyDecoder::~KeyDecoder() {
  if (termkey_ != nullptr) termkey_destroy(termkey_);
}

void KeyDecoder::Add(std::string_view bytes, std::uint64_t now_ms) {
  if (termkey_ == nullptr) return;
  Timeout(now_ms);  // what waited longer than the escape wait is a key of its own
  if (held_ == "\x1b" && !string_ && !bytes.empty() && bytes.front() == ']') {
    // An answer cut between its ESC and its ]: the ESC is taken back from
    // libtermkey, within the escape wait, and the answer read as one.
    TermKeyKey escape{};
    termkey_getkey_force(termkey_, &escape);
    held_.clear();
    arrived_ms_.clear();
    string_ = std::string();
    string_last_ms_ = now_ms;
    bytes.remove_prefix(1);
  }
  std::string keys;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (std::exchange(after_string_, false) && c == '\\') continue;  // the rest of ST
    if (string_) {
      TakeStringByte(c, now_ms);
    } else if (c == kEsc && i + 1 < bytes.size() && bytes[i + 1] == ']') {
      string_ = std::string();  // an answer: ESC ] as one burst, never typed so
      string_last_ms_ = now_ms;
      ++i;
    } else {
      keys += c;
    }
  }
  if (held_.empty()) filter_.Reset();
  std::string safe;
  for (char c : keys) {
    if (filter_.AfterEscape() && std::string_view("]P_^X").find(c) != std::string_view::npos) {
      // An Escape before a string's introducer (Alt+], say) is an Escape
      // of its own: libtermkey would read a string up to a terminator,
      // and take a byte of a character after it for one.
      PushKeyBytes(safe, now_ms);
      safe.clear();
      while (!held_.empty() && TakeOne(true)) TakeKeys();
      filter_.Reset();
    }
    filter_.Filter(std::string_view(&c, 1), safe);
  }
  PushKeyBytes(safe, now_ms);
}

// One byte of an OSC answer: BEL or ESC ends it (ST is ESC \; rxvt-unicode
// ends with the ESC alone); one too long for any answer is dropped.
void KeyDecoder::TakeStringByte(char c, std::uint64_t now_ms) {
  constexpr std::size_t kLongestAnswer = 256;
  string_last_ms_ = now_ms;
  if (c == '\a' || c == kEsc) {
    replies_.push_back(TerminalReply{TerminalReply::Kind::kOsc, 0, 0, *string_});
    string_.reset();
    after_string_ = c == kEsc;
  } else if (string_->size() >= kLongestAnswer) {
    string_.reset();
  } else {
    *string_ += c;
  }
}

// A few bytes at a time, so that libtermkey never holds a long run of
// Escapes: with a hundred or more held it overruns its own buffer (0.22).
// Escapes in such a run are each an Escape, however they are taken.
void KeyDecoder::PushKeyBytes(std::string_view bytes, std::uint64_t now_ms) {
  constexpr std::size_t kPiece = 16;
  constexpr std::size_t kLongestEscapeRun = 8;
  constexpr std::size_t kLongestKey = 32;
  // A device-attributes answer may list many more parameters than a key has.
  constexpr std::size_t kLongestReply = 128;
  while (!bytes.empty()) {
    // Never a character cut in two: libtermkey might take its tail for a
    // key of its own (0x9B, say, for a CSI).
    std::size_t end = std::min(kPiece, bytes.size());
    while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) ++end;
    const std::string_view piece = bytes.substr(0, end);
    std::size_t pushed = Push(piece);
    if (pushed == 0) {
      // The buffer is full of an unfinished sequence: the oldest key out.
      if (!TakeOne(true)) Clear();
      pushed = Push(piece);
      if (pushed == 0) return;
    }
    held_.append(piece.substr(0, pushed));
    arrived_ms_.insert(arrived_ms_.end(), pushed, now_ms);
    bytes.remove_prefix(pushed);
    TakeKeys();
    // Held bytes that begin with so many Escapes, or more bytes than any
    // key has, are no one key: out they come, as what they are.
    while (((held_.find_first_not_of(kEsc) >= kLongestEscapeRun && held_.size() >= kLongestEscapeRun) ||
            held_.size() > (IsPrivateReply(held_) ? kLongestReply : kLongestKey)) &&
           TakeOne(true))
      TakeKeys();
  }
}

// As many of the bytes as libtermkey's buffer takes; 0 when it is full
// (libtermkey then says -1).
std::size_t KeyDecoder::Push(std::string_view bytes) {
  const std::size_t pushed = termkey_push_bytes(termkey_, bytes.data(), bytes.size());
  return pushed == static_cast<std::size_t>(-1) ? 0 : std::min(pushed, bytes.size());
}

void KeyDecoder::Timeout(std::uint64_t now_ms) {
  if (string_ && now_ms >= string_last_ms_ + kStringWaitMs) {
    // No answer after all, but Alt+] and what was typed after it: Escape,
    // then the rest as keys.
    const std::string typed = "]" + *string_;
    string_.reset();
    while (!held_.empty() && TakeOne(true)) TakeKeys();  // typed before it
    keys_.push_back(PcKey{pc_key::kEscape, 0});
    filter_.Reset();
    std::string safe;
    filter_.Filter(typed, safe);
    PushKeyBytes(safe, string_last_ms_);
  }
  while (!held_.empty() && now_ms >= arrived_ms_.front() + static_cast<std::uint64_t>(escape_wait_ms_)) {
    if (!TakeOne(true)) {
      Clear();
      return;
    }
    TakeKeys();
  }
}

std::optional<PcKey> KeyDecoder::Next() {
  if (keys_.empty()) return std::nullopt;
  const PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

std::optional<TerminalReply> KeyDecoder::NextReply() {
  if (replies_.empty()) return std::nullopt;
  TerminalReply reply = std::move(replies_.front());
  replies_.pop_front();
  return reply;
}

std::optional<std::uint64_t> KeyDecoder::Deadline() const {
  std::optional<std::uint64_t> deadline;
  if (!held_.empty()) deadline = arrived_ms_.front() + static_cast<std::uint64_t>(escape_wait_ms_);
  if (string_) deadline = std::min(deadline.value_or(UINT64_MAX), string_last_ms_ + kStringWaitMs);
  return deadline;
}

void KeyDecoder::Clear() {
  keys_.clear();
  held_.clear();
  arrived_ms_.clear();
  if (termkey_ == nullptr) return;
  TermKeyKey key{};
  while (termkey_getkey_force(termkey_, &key) == TERMKEY_RES_KEY) {
  }
}

void KeyDecoder::TakeKeys() {
  while (TakeOne(false)) {
  }
}

// One key from the held bytes; with force, an unfinished one too.
bool KeyDecoder::TakeOne(bool force) {
  TermKeyKey key{};
  const TermKeyResult result = force ? termkey_getkey_force(termkey_, &key) : termkey_getkey(termkey_, &key);
  // What libtermkey still holds is the tail of what it was given. It keeps
  // the body of a CSI it does not know (an answer, say) until the next
  // call, which takes it with the next key or without one: that CSI is
  // whole in the bytes of its key, and held bytes it no longer holds are
  // let go (they would wait for ever, and their time-out end in Clear).
  const std::size_t still_held = termkey_get_buffer_size(termkey_) - termkey_get_buffer_remaining(termkey_);
  std::size_t used = held_.size() - std::min(held_.size(), still_held);
  const bool plausible = result == TERMKEY_RES_KEY && Plausible(key);  // its type is read only then
  if (plausible && key.type == TERMKEY_TYPE_UNKNOWN_CSI) used = std::max(used, CsiLength(held_));
  if (plausible) Emit(key, std::string_view(held_).substr(0, used));
  held_.erase(0, used);
  arrived_ms_.erase(arrived_ms_.begin(), arrived_ms_.begin() + static_cast<std::ptrdiff_t>(used));
  return result == TERMKEY_RES_KEY;
}

// DA1's answer, CSI ? Ps ; ... c (its first sixteen parameters), and
// DECRPM's, CSI ? Pd ; Ps $ y, as libtermkey parsed them: it keeps a CSI's
// bytes for itself.
std::optional<TerminalReply> KeyDecoder::PrivateReply(const TermKeyKey& key) const {
  if (key.type == TERMKEY_TYPE_MODEREPORT) {
    // libtermkey's own reading of the mode widens a byte with its sign
    // (2026 comes out as -22): the bytes it keeps, read unsigned.
    const auto byte = [&](int i) { return static_cast<unsigned char>(key.code.mouse[i]); };
    if (byte(0) != '?') return std::nullopt;
    TerminalReply reply{TerminalReply::Kind::kModeReport, 0, 0, {}};
    reply.mode = byte(1) << 8 | byte(2);
    reply.setting = byte(3);
    return reply;
  }
  if (key.type != TERMKEY_TYPE_UNKNOWN_CSI) return std::nullopt;
  long args[16];
  std::size_t count = std::size(args);
  unsigned long command = 0;
  if (termkey_interpret_csi(termkey_, &key, args, &count, &command) != TERMKEY_RES_KEY ||
      command != ('?' << 8 | 'c'))
    return std::nullopt;
  std::string parameters;
  // libtermkey may count more than it had room for.
  for (std::size_t i = 0; i < std::min(count, std::size(args)); ++i) {
    if (i > 0) parameters += ';';
    if (args[i] >= 0) parameters += std::to_string(args[i]);
  }
  return TerminalReply{TerminalReply::Kind::kDeviceAttributes, 0, 0, parameters};
}

void KeyDecoder::Emit(TermKeyKey key, std::string_view bytes) {
  // Strings that were not taken as answers (cut across reads, say) are
  // neither answers nor keys.
  if (key.type == TERMKEY_TYPE_OSC || key.type == TERMKEY_TYPE_DCS) return;
  if (std::optional<TerminalReply> report = CursorReport(bytes)) {
    replies_.push_back(*report);
    return;
  }
  if (std::optional<TerminalReply> reply = PrivateReply(key)) {
    // Escapes typed just before the answer came in front of it: each is an Escape.
    const std::size_t escapes = std::min(bytes.find_first_not_of(kEsc), bytes.size());
    if (escapes > 1) keys_.insert(keys_.end(), escapes - 1, PcKey{pc_key::kEscape, 0});
    replies_.push_back(std::move(*reply));
    return;
  }
  if (const std::optional<PcKey> pc = MapKey(key)) {
    keys_.push_back(*pc);
    return;
  }
  if ((key.modifiers & TERMKEY_KEYMOD_ALT) == 0 || !EscapePrefixed(bytes)) return;  // a key the PC lacks
  // Escapes in a row come as one Alt+Escape: each is an Escape.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == kEsc; })) {
    keys_.insert(keys_.end(), bytes.size(), PcKey{pc_key::kEscape, 0});
    return;
  }
  keys_.push_back(PcKey{pc_key::kEscape, 0});
  key.modifiers &= ~TERMKEY_KEYMOD_ALT;
  if (const std::optional<PcKey> pc = MapKey(key)) keys_.push_back(*pc);
}

}  // namespace platform
