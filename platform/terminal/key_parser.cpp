#include "platform/terminal/key_parser.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/pc/utf8.h"

namespace platform::terminal {
namespace {

using Kind = ParsedInput::Kind;

constexpr char kEsc = '\x1b';
// The most digits of a parameter: a code point, 1114111, has seven.
constexpr std::size_t kLongestNumber = 7;

ParsedInput Incomplete() { return ParsedInput{Kind::kIncomplete}; }
ParsedInput Nothing(std::size_t length) { return ParsedInput{Kind::kNothing, length}; }
ParsedInput KeyOf(const TerminalKey& key, std::size_t length) { return ParsedInput{Kind::kKey, length, key}; }

// A code point typed, or sent with a modifier parameter: the C0 controls
// are keys of their own (Enter, Tab, Escape) or Ctrl with the key that
// types them, DEL is the Backspace key, and NUL is Ctrl+Space.
TerminalKey CodePointKey(char32_t code_point, pc::PcModifiers modifiers = {}) {
  pc::PcModifiers ctrl = modifiers;
  ctrl.ctrl = true;
  switch (code_point) {
    case 0x00:
      return TerminalKey::Named(pc::PcNamedKey::kSpace, ctrl);
    case '\t':
      return TerminalKey::Named(pc::PcNamedKey::kTab, modifiers);
    case '\r':
      return TerminalKey::Named(pc::PcNamedKey::kEnter, modifiers);
    case 0x1b:
      return TerminalKey::Named(pc::PcNamedKey::kEscape, modifiers);
    case 0x7f:
      return TerminalKey::Named(pc::PcNamedKey::kBackspace, modifiers);
    default:
      break;
  }
  if (code_point >= 0x20) return TerminalKey::Character(code_point, modifiers);
  const char32_t typed = code_point + 0x40;  // Ctrl+A is 0x01, Ctrl+\ 0x1C
  return TerminalKey::Character(typed >= 'A' && typed <= 'Z' ? typed + 0x20 : typed, ctrl);
}

// Text: a control character, or a whole UTF-8 character.
ParsedInput ParseText(std::string_view bytes, bool force) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first < 0x80) return KeyOf(CodePointKey(first), 1);
  const pc::utf8::Decoded decoded = pc::utf8::DecodeFront(bytes);
  if (decoded.length > 0) return KeyOf(CodePointKey(decoded.code_point), decoded.length);
  if (decoded.incomplete && !force) return Incomplete();
  return Nothing(1);  // a broken character: its first byte goes, the rest is read afresh
}

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4 (Meta 8 is no
// PC key and is left out).
std::optional<pc::PcModifiers> ModifierParameter(int value) {
  if (value < 1 || value > 16) return std::nullopt;
  const int bits = value - 1;
  return pc::PcModifiers{(bits & 1) != 0, (bits & 4) != 0, (bits & 2) != 0};
}

// The numbers of a sequence's parameters; -1 for one left out. Empty when
// there are other bytes (private markers, intermediates, sub-parameters)
// or a number too long for any key.
std::optional<std::vector<int>> Parameters(std::string_view body) {
  std::vector<int> numbers;
  if (body.empty()) return numbers;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(body.find(';', start), body.size());
    const std::string_view digits = body.substr(start, end - start);
    if (digits.size() > kLongestNumber) return std::nullopt;
    int number = digits.empty() ? -1 : 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + (c - '0');
    }
    numbers.push_back(number);
    if (end == body.size()) return numbers;
    start = end + 1;
  }
}

// The key of a form of the tree with modifiers added; nothing for a form
// the tree does not hold or modifiers that are none.
ParsedInput WithModifiers(const KeyTree& keys, const std::string& form,
                          std::optional<pc::PcModifiers> modifiers, std::size_t length) {
  const TerminalKey* key = keys.Find(form);
  if (key == nullptr || !modifiers) return Nothing(length);
  TerminalKey modified = *key;
  modified.modifiers = Either(key->modifiers, *modifiers);
  return KeyOf(modified, length);
}

// CSI n ~ and its kin: with a modifier parameter (xterm), with $, ^ or @ in
// place of the ~ for Shift, Ctrl or both (rxvt), or CSI 27 ; m ; code ~
// (xterm's modifyOtherKeys).
ParsedInput NumberedKey(const KeyTree& keys, const std::vector<int>& p, char final, std::size_t length) {
  if (p.empty() || p[0] < 0) return Nothing(length);
  const std::string form = "\x1b[" + std::to_string(p[0]) + "~";
  if (final == '~') {
    if (p.size() == 1) return WithModifiers(keys, form, pc::PcModifiers{}, length);
    if (p.size() == 2) return WithModifiers(keys, form, ModifierParameter(p[1]), length);
    const std::optional<pc::PcModifiers> modifiers = p.size() == 3 ? ModifierParameter(p[1]) : std::nullopt;
    if (p[0] != 27 || !modifiers || p[2] < 0) return Nothing(length);
    return KeyOf(CodePointKey(static_cast<char32_t>(p[2]), *modifiers), length);
  }
  if (p.size() != 1) return Nothing(length);
  const pc::PcModifiers rxvt{final != '^', final != '$', false};  // $ Shift, ^ Ctrl, @ both
  return WithModifiers(keys, form, rxvt, length);
}

// An answer that begins CSI ?: DA1's (final c) or DECRPM's ($ y); one
// that begins CSI >: DA2's (final c); or no key.
ParsedInput InterpretReply(std::string_view sequence) {
  const std::size_t length = sequence.size();
  const bool secondary = sequence[2] == '>';
  if (sequence.back() == 'c') {
    if (!Parameters(sequence.substr(3, length - 4))) return Nothing(length);
    return ParsedInput{secondary ? Kind::kSecondaryAttributes : Kind::kDeviceAttributes, length};
  }
  if (secondary) return Nothing(length);
  if (length < 5 || sequence.substr(length - 2) != "$y") return Nothing(length);
  const std::optional<std::vector<int>> p = Parameters(sequence.substr(3, length - 5));
  if (!p || p->size() != 2 || (*p)[0] < 0 || (*p)[1] < 0) return Nothing(length);
  ParsedInput report{Kind::kModeReport, length};
  report.mode = (*p)[0];
  report.setting = (*p)[1];
  return report;
}

// A whole control sequence (CSI or SS3, ESC to final byte) that the tree of
// key strings does not hold as it stands: a form of it with parameters.
ParsedInput InterpretSequence(const KeyTree& keys, std::string_view sequence) {
  const std::size_t length = sequence.size();
  if (BeginsReply(sequence)) return InterpretReply(sequence);
  const bool csi = sequence[1] == '[';
  const char final = sequence.back();
  const std::optional<std::vector<int>> parameters = Parameters(sequence.substr(2, length - 3));
  if (!parameters) return Nothing(length);
  const std::vector<int>& p = *parameters;
  // CPR - Cursor Position Report, on a row after the first: a report of row
  // 1 is the same bytes as F3 with a modifier, as xterm sends it.
  if (csi && final == 'R' && p.size() == 2 && p[0] >= 2 && p[1] >= 1) {
    ParsedInput report{Kind::kCursorReport, length};
    report.row = p[0];
    report.column = p[1];
    return report;
  }
  if (csi && (final == '~' || final == '$' || final == '^' || final == '@')) {
    return NumberedKey(keys, p, final, length);
  }
  if (csi && final == 'u') {  // CSI code ; m u, the fixed form of any key with modifiers
    if (p.empty() || p.size() > 2 || p[0] < 0) return Nothing(length);
    const std::optional<pc::PcModifiers> modifiers =
        p.size() == 1 ? pc::PcModifiers{} : ModifierParameter(p[1]);
    if (!modifiers) return Nothing(length);
    return KeyOf(CodePointKey(static_cast<char32_t>(p[0]), *modifiers), length);
  }
  // A letter key: CSI 1 ; m A, and SS3 m A of older xterms.
  const std::string form = std::string{kEsc, sequence[1], final};
  if (p.size() == 2 && (p[0] == 1 || p[0] == -1))
    return WithModifiers(keys, form, ModifierParameter(p[1]), length);
  if (!csi && p.size() == 1) return WithModifiers(keys, form, ModifierParameter(p[0]), length);
  return Nothing(length);
}

// CSI or SS3: parameter and intermediate bytes up to a final byte. Empty
// when the bytes end before the final byte and none are coming: then they
// were typed, the terminal's Alt with [ or O and what followed.
std::optional<ParsedInput> ParseSequence(const KeyTree& keys, std::string_view bytes, bool force) {
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // rxvt ends a key's number with $ for Shift, which is an intermediate
    // byte elsewhere.
    const bool rxvt_shift =
        c == '$' && bytes[1] == '[' &&
        bytes.substr(2, i - 2).find_first_not_of("0123456789") == std::string_view::npos && i > 2;
    if ((c >= 0x40 && c <= 0x7E) || rxvt_shift) return InterpretSequence(keys, bytes.substr(0, i + 1));
    // A control, DEL or an 8-bit byte: no sequence has one inside, so this
    // one was cut short; it is dropped and the byte read afresh.
    if (c < 0x20 || c > 0x3F) return Nothing(i);
    if (i + 1 >= (BeginsReply(bytes) ? kLongestReply : kLongestSequence))
      return ParsedInput{Kind::kLongSequence, i + 1};
  }
  if (!force) return Incomplete();
  return std::nullopt;
}

ParsedInput EscapePrefixed(ParsedInput key) {
  key.length += 1;
  key.escape_prefixed = true;
  return key;
}

ParsedInput ParseEscape(const KeyTree& keys, std::string_view bytes, bool force, bool alt_allowed);

// An Escape that begins no sequence: the terminal's Alt with the key after
// it, or an Escape of its own.
ParsedInput ParseAlt(const KeyTree& keys, std::string_view bytes, bool force, bool alt_allowed) {
  const TerminalKey escape = TerminalKey::Named(pc::PcNamedKey::kEscape);
  if (!alt_allowed) return KeyOf(escape, 1);
  const std::string_view rest = bytes.substr(1);
  // Alt with a key that is a sequence of its own (Alt+F10 as ESC CSI 21~);
  // an Escape before any other Escape is an Escape.
  const ParsedInput after = rest[0] == kEsc ? ParseEscape(keys, rest, force, false) : ParseText(rest, force);
  if (after.kind == Kind::kIncomplete) return after;
  const bool takes_alt = after.kind == Kind::kKey && (rest[0] != kEsc || after.length >= 2);
  return takes_alt ? EscapePrefixed(after) : KeyOf(escape, 1);
}

ParsedInput ParseEscape(const KeyTree& keys, std::string_view bytes, bool force, bool alt_allowed) {
  if (bytes.size() == 1) return force ? KeyOf(TerminalKey::Named(pc::PcNamedKey::kEscape), 1) : Incomplete();
  const KeyTree::Match match = keys.Longest(bytes);
  if (match.longer_possible && !force) return Incomplete();
  if (match.key != nullptr) return KeyOf(*match.key, match.length);
  if (bytes[1] == '[' || bytes[1] == 'O') {
    if (const std::optional<ParsedInput> sequence = ParseSequence(keys, bytes, force)) return *sequence;
  } else if (IntroducesString(bytes[1])) {
    ParsedInput string{Kind::kString, 2};
    string.introducer = bytes[1];
    return string;
  }
  return ParseAlt(keys, bytes, force, alt_allowed);
}

}  // namespace

ParsedInput ParseFront(const KeyTree& keys, std::string_view bytes, bool force) {
  if (bytes[0] == kEsc) return ParseEscape(keys, bytes, force, true);
  return ParseText(bytes, force);
}

}  // namespace platform::terminal
