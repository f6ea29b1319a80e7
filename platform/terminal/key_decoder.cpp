#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <utility>

#include "platform/pc/key_codes.h"
#include "platform/terminal/terminal_key_map.h"

namespace platform::terminal {
namespace {

using Kind = ParsedInput::Kind;

constexpr char kEsc = '\x1b';
// How long an Escape waits for the rest of a key: bytes of one key come
// together, a person's next key later.
constexpr std::uint64_t kEscapeWaitMs = 50;
// How long a string may pause before it counts as cut off.
constexpr std::uint64_t kStringWaitMs = 500;
// The longest string text kept: more than any answer to the picture's questions.
constexpr std::size_t kLongestAnswer = 256;
// More held bytes than any unfinished key has (an Escape, then an Escape and
// a control sequence, or an answer) are taken as what they are.
constexpr std::size_t kHeldBeyond = 8;

}  // namespace

KeyDecoder::KeyDecoder(const char* term) : tree_(TerminalKeyTree(term)) {}

void KeyDecoder::Add(std::string_view bytes, std::uint64_t now_ms) {
  Timeout(now_ms);  // what waited longer than its wait is what it is
  for (const char c : bytes) Take(c, now_ms);
}

void KeyDecoder::Take(char byte, std::uint64_t now_ms) {
  if (std::exchange(after_string_, false) && byte == '\\') return;  // the rest of ST
  if (string_) {
    TakeStringByte(byte, now_ms);
    return;
  }
  if (skipping_) {
    const auto c = static_cast<unsigned char>(byte);
    if (c >= 0x20 && c <= 0x3F) return;
    skipping_ = false;
    if (c >= 0x40 && c <= 0x7E) return;  // its final byte
    // Anything else cannot be inside it: read afresh.
  }
  held_ += byte;
  arrived_ms_.push_back(now_ms);
  TakeHeld(false);
}

// What the held bytes hold, as far as it is whole; with force the first
// thing is taken as it stands, whole or not.
void KeyDecoder::TakeHeld(bool force) {
  while (!held_.empty()) {
    ParsedInput parsed = ParseFront(tree_, held_, force);
    if (parsed.kind == Kind::kIncomplete) {
      if (held_.size() <= (BeginsReply(held_) ? kLongestReply : kLongestSequence) + kHeldBeyond) return;
      parsed = ParseFront(tree_, held_, true);
    }
    force = false;
    const std::uint64_t last_ms = arrived_ms_[parsed.length - 1];
    std::string text;  // the device attributes' parameters
    if (parsed.kind == Kind::kDeviceAttributes || parsed.kind == Kind::kSecondaryAttributes)
      text = held_.substr(3, parsed.length - 4);
    held_.erase(0, parsed.length);
    arrived_ms_.erase(arrived_ms_.begin(), arrived_ms_.begin() + static_cast<std::ptrdiff_t>(parsed.length));
    Emit(parsed, last_ms, std::move(text));
    if (string_ || skipping_) {
      // The bytes after its start belong to the string or the sequence.
      const std::string rest = std::exchange(held_, {});
      const std::vector<std::uint64_t> rest_ms = std::exchange(arrived_ms_, {});
      for (std::size_t i = 0; i < rest.size(); ++i) Take(rest[i], rest_ms[i]);
      return;
    }
  }
}

void KeyDecoder::Emit(const ParsedInput& parsed, std::uint64_t last_ms, std::string text) {
  switch (parsed.kind) {
    case Kind::kKey:
      EmitKey(parsed);
      break;
    case Kind::kCursorReport:
      replies_.push_back(TerminalReply{TerminalReply::Kind::kCursorPosition, parsed.row, parsed.column, {}});
      break;
    case Kind::kDeviceAttributes:
      replies_.push_back(TerminalReply{TerminalReply::Kind::kDeviceAttributes, 0, 0, std::move(text)});
      break;
    case Kind::kSecondaryAttributes:
      replies_.push_back(TerminalReply{TerminalReply::Kind::kSecondaryAttributes, 0, 0, std::move(text)});
      break;
    case Kind::kModeReport: {
      TerminalReply report{TerminalReply::Kind::kModeReport, 0, 0, {}};
      report.mode = parsed.mode;
      report.setting = parsed.setting;
      replies_.push_back(report);
      break;
    }
    case Kind::kString:
      string_ = String{parsed.introducer};
      string_last_ms_ = last_ms;
      break;
    case Kind::kLongSequence:
      skipping_ = true;
      break;
    case Kind::kNothing:
    case Kind::kIncomplete:
      break;
  }
}

// A key with an Escape in front is the terminal's Alt with it; where the PC
// has no code for that, Escape and then the key.
void KeyDecoder::EmitKey(const ParsedInput& parsed) {
  if (parsed.escape_prefixed) {
    TerminalKey with_alt = parsed.key;
    with_alt.modifiers.alt = true;
    if (const std::optional<pc::PcKey> pc = MapKey(with_alt)) {
      keys_.push_back(*pc);
      return;
    }
    keys_.push_back(pc::PcKey{pc::pc_key::kEscape, 0});
  }
  if (const std::optional<pc::PcKey> pc = MapKey(parsed.key)) keys_.push_back(*pc);
}

// One byte of a string: BEL or ESC ends it (ST is ESC \; rxvt-unicode ends
// an answer with the ESC alone). Only an OSC and XTVERSION's DCS are
// answers; a string too long for any is dropped, to its end.
void KeyDecoder::TakeStringByte(char byte, std::uint64_t now_ms) {
  constexpr std::string_view kVersionPrefix = ">|";
  string_last_ms_ = now_ms;
  if (byte == '\a' || byte == kEsc) {
    std::string& text = string_->text;
    if (string_->introducer == ']' && !string_->too_long) {
      replies_.push_back(TerminalReply{TerminalReply::Kind::kOsc, 0, 0, std::move(text)});
    } else if (string_->introducer == 'P' && !string_->too_long && text.starts_with(kVersionPrefix)) {
      replies_.push_back(
          TerminalReply{TerminalReply::Kind::kTerminalVersion, 0, 0, text.substr(kVersionPrefix.size())});
    }
    string_.reset();
    after_string_ = byte == kEsc;
    after_string_ms_ = now_ms;
    return;
  }
  if (string_->too_long) return;
  if (string_->text.size() < kLongestAnswer) {
    string_->text += byte;
    return;
  }
  string_->too_long = true;
  string_->text = std::string();
}

// A short string that stopped short was no string after all, but Alt with
// its introducer (Alt+], say) and what was typed after it: the keys they are.
void KeyDecoder::GiveBackString() {
  const String string = std::move(*string_);
  string_.reset();
  if (!string.may_be_typed) return;
  ParsedInput introducer{Kind::kKey, 2,
                         TerminalKey::Character(static_cast<unsigned char>(string.introducer))};
  introducer.escape_prefixed = true;
  EmitKey(introducer);
  held_ = string.text;
  arrived_ms_.assign(held_.size(), string_last_ms_);
  TakeHeld(false);
}

// A string longer than any answer was not typed: however long it pauses,
// it lasts to its end (an Escape, which every key but the typed characters
// sends, ends it too), and so does a control sequence longer than any.
void KeyDecoder::Timeout(std::uint64_t now_ms) {
  if (after_string_ && now_ms >= after_string_ms_ + kEscapeWaitMs) after_string_ = false;
  if (string_ && !string_->too_long && now_ms >= string_last_ms_ + kStringWaitMs) GiveBackString();
  while (!held_.empty() && now_ms >= arrived_ms_.front() + kEscapeWaitMs) TakeHeld(true);
}

std::optional<pc::PcKey> KeyDecoder::Next() {
  if (keys_.empty()) return std::nullopt;
  const pc::PcKey key = keys_.front();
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
  if (!held_.empty()) deadline = arrived_ms_.front() + kEscapeWaitMs;
  if (string_ && !string_->too_long) {
    deadline = std::min(deadline.value_or(UINT64_MAX), string_last_ms_ + kStringWaitMs);
  }
  return deadline;
}

void KeyDecoder::Clear() {
  keys_.clear();
  held_.clear();
  arrived_ms_.clear();
  if (string_) string_->may_be_typed = false;  // an answer still comes to its reply
}

}  // namespace platform::terminal
