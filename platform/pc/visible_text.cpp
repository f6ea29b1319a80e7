/*
 * Spells out quoted text so that it shows on a terminal instead of acting on it, and quotes words
 * for a shell. VisibleText hands the bytes to one of two walkers, AppendUtf8 going by decoded
 * sequences and AppendCp437 by single bytes, and both write controls through ByteEscape.
 * TerminalText adds the locale's answer on UTF-8. ShellWord stands apart and makes its own
 * escapes.
 */
#include "platform/pc/visible_text.h"

#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cstdint>
#include <cstdio>

#include "platform/pc/cp437.h"
#include "platform/pc/utf8.h"

namespace platform::pc {
namespace {

// The controls with a letter of their own, as C and the shells write them.
struct NamedControl {
  char byte;
  char letter;
};
constexpr std::array<NamedControl, 6> kNamedControls = {
    {{'\a', 'a'}, {'\b', 'b'}, {'\t', 't'}, {'\n', 'n'}, {'\r', 'r'}, {'\x1B', 'e'}}};

// A control with a letter takes it, another byte two hex digits: 0x1B gives \e, 0x01 gives \x01.
std::string ByteEscape(std::uint8_t byte) {
  for (const NamedControl& named : kNamedControls)
    if (static_cast<std::uint8_t>(named.byte) == byte) return {'\\', named.letter};
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned>(byte));
  return text;
}

std::string CodePointEscape(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, c > 0xFFFF ? "\\U%08X" : "\\u%04X", static_cast<unsigned>(c));
  return text;
}

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F; }

// Characters that show nothing of their own but move, hide or reorder what
// stands around them, or act as controls.
bool MovesText(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x061C || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF;
}

// Asks a locale object of its own, so the process's locale stays as it is. A locale that cannot be
// made counts as not UTF-8.
bool TerminalReadsUtf8() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return false;
  // The view points at the locale's data, so it is compared before freelocale.
  const std::string_view codeset = nl_langinfo_l(CODESET, locale);
  const bool utf8 = codeset == "UTF-8" || codeset == "utf-8" || codeset == "UTF8" || codeset == "utf8";
  freelocale(locale);
  return utf8;
}

void AppendUtf8(std::string& out, std::string_view bytes, bool utf8_terminal) {
  while (!bytes.empty()) {
    const utf8::Decoded decoded = utf8::DecodeFront(bytes);
    if (decoded.length == 0) {
      out += ByteEscape(static_cast<std::uint8_t>(bytes.front()));
      // Only one byte goes, and the next is tried afresh: a cut-off E2 82 gives \xE2\x82.
      bytes.remove_prefix(1);
      continue;
    }
    const char32_t c = decoded.code_point;
    if (IsControl(c)) {
      out += ByteEscape(static_cast<std::uint8_t>(c));
    } else if (c < 0x80 || (utf8_terminal && !MovesText(c))) {
      out += bytes.substr(0, decoded.length);
    } else {
      out += CodePointEscape(c);
    }
    bytes.remove_prefix(decoded.length);
  }
}

void AppendCp437(std::string& out, std::string_view bytes, bool utf8_terminal) {
  for (const char ch : bytes) {
    const auto byte = static_cast<std::uint8_t>(ch);
    // Code page 437 has pictures for the control bytes too, but here they are spelled out.
    if (IsControl(byte) || (byte >= 0x80 && !utf8_terminal)) {
      out += ByteEscape(byte);
    } else if (byte < 0x80) {
      out += ch;
    } else {
      out += Cp437Utf8(byte);
    }
  }
}

}  // namespace

std::string VisibleText(std::string_view bytes, QuotedBytes encoding, bool utf8_terminal) {
  std::string out;
  out.reserve(bytes.size());
  if (encoding == QuotedBytes::kCp437)
    AppendCp437(out, bytes, utf8_terminal);
  else
    AppendUtf8(out, bytes, utf8_terminal);
  return out;
}

std::string ShellWord(std::string_view word) {
  constexpr std::string_view kPlain = "-_./+,@%:";
  // An empty word is not plain: bare, it would vanish from the command line, so it comes out as
  // ''.
  bool plain = !word.empty();
  bool printable = true;
  for (const char c : word) {
    const auto byte = static_cast<std::uint8_t>(c);
    plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      kPlain.find(c) != std::string_view::npos);
    printable = printable && byte >= 0x20 && byte < 0x7F;
  }
  if (plain) return std::string(word);
  // A single unprintable byte puts the whole word in $'...', where backslash escapes work.
  std::string quoted = printable ? "'" : "$'";
  for (const char c : word) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (printable) {
      // Nothing can be escaped inside single quotes, so they are closed, \' is added and they open
      // again: it's becomes 'it'\''s'.
      quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    } else if (c == '\'' || c == '\\') {
      quoted += {'\\', c};
    } else if (byte < 0x20 || byte >= 0x7F) {
      char text[8];
      std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned>(byte));
      quoted += text;
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string TerminalText(std::string_view text) {
  // Looked up on the first call and kept for the life of the process.
  static const bool utf8_terminal = TerminalReadsUtf8();
  return VisibleText(text, QuotedBytes::kUtf8, utf8_terminal);
}

}  // namespace platform::pc
