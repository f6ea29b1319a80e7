/*
 * Checks that text prepared for a terminal holds no byte that could act on it, and that quoted
 * shell words come back from bash byte for byte. VisibleText is tried on a table of cases and then
 * on every byte value, for terminals that read UTF-8 and those that do not. ShellWord's result is
 * compared with the expected quoting, passed through VisibleText, and then run by a real bash.
 */
#include "platform/pc/visible_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using platform::pc::QuotedBytes;
using platform::pc::VisibleText;

struct VisibleCase {
  const char* name;
  std::string bytes;
  QuotedBytes encoding;
  std::string utf8_terminal;   // as shown where the terminal reads UTF-8
  std::string other_terminal;  // and where it does not
};

TEST(VisibleText, ShowsEveryByteThatCouldActOnTheTerminal) {
  // The named controls are built with a length of 9 because their last byte is a NUL, which a
  // plain C string would lose. Literals such as "\x9b" "31m" are split so that the digits are not
  // read as part of the hex escape.
  const std::vector<VisibleCase> cases = {
      {"printable ASCII stays", "Harbour =Boat= 100% @X0E", QuotedBytes::kUtf8, "Harbour =Boat= 100% @X0E",
       "Harbour =Boat= 100% @X0E"},
      {"a title set and the alternate screen", "\x1b]2;INJECTED\x07\x1b[?1049h", QuotedBytes::kUtf8,
       "\\e]2;INJECTED\\a\\e[?1049h", "\\e]2;INJECTED\\a\\e[?1049h"},
      {"a cleared screen and a fake prompt", "\x1b[2J\x1b[H$ ", QuotedBytes::kUtf8, "\\e[2J\\e[H$ ",
       "\\e[2J\\e[H$ "},
      {"the named controls", std::string("\a\b\t\n\r\x1b\x01\x7f\0", 9), QuotedBytes::kUtf8,
       "\\a\\b\\t\\n\\r\\e\\x01\\x7F\\x00", "\\a\\b\\t\\n\\r\\e\\x01\\x7F\\x00"},
      {"a byte that starts no UTF-8 character, an 8-bit CSI among them",
       "a\x9b"
       "31m\xff",
       QuotedBytes::kUtf8, "a\\x9B31m\\xFF", "a\\x9B31m\\xFF"},
      {"a C1 control spelt in UTF-8",
       "\xc2\x9b"
       "31m",
       QuotedBytes::kUtf8, "\\u009B31m", "\\u009B31m"},
      {"a direction override and a zero-width space", "abc\u202Edef\u200B", QuotedBytes::kUtf8,
       "abc\\u202Edef\\u200B", "abc\\u202Edef\\u200B"},
      {"other characters show where they can", "M\u00e4rz \u2014 \u2588", QuotedBytes::kUtf8,
       "M\u00e4rz \u2014 \u2588", "M\\u00E4rz \\u2014 \\u2588"},
      {"a character past the plane", "\U0001F600", QuotedBytes::kUtf8, "\U0001F600", "\\U0001F600"},
      {"CP437: glyphs for the high bytes, escapes for the controls", "\xc9\xcd\xbb\x1b[2J\x9b",
       QuotedBytes::kCp437, "\u2554\u2550\u2557\\e[2J\u00a2", "\\xC9\\xCD\\xBB\\e[2J\\x9B"},
  };
  for (const VisibleCase& c : cases) {
    EXPECT_EQ(VisibleText(c.bytes, c.encoding, true), c.utf8_terminal) << c.name;
    EXPECT_EQ(VisibleText(c.bytes, c.encoding, false), c.other_terminal) << c.name;
    // Once visible, it stays as it is: a message may go through again whole.
    for (const bool utf8 : {true, false}) {
      const std::string once = VisibleText(c.bytes, c.encoding, utf8);
      // The second pass reads UTF-8 even for CP437 input, since the first pass has already turned
      // the bytes into UTF-8 or ASCII.
      EXPECT_EQ(VisibleText(once, QuotedBytes::kUtf8, utf8), once) << c.name;
    }
  }
}

TEST(VisibleText, NoByteOfAnyInputReachesTheTerminalAsAControl) {
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  for (const QuotedBytes encoding : {QuotedBytes::kUtf8, QuotedBytes::kCp437}) {
    for (const bool utf8 : {true, false}) {
      const std::string shown = VisibleText(every + every, encoding, utf8);
      for (const char c : shown) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the comparison below
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << int{byte};
        if (!utf8) {
          EXPECT_LT(byte, 0x80) << "a non-UTF-8 terminal gets ASCII only";
        }
      }
    }
  }
}

// What bash reads back from a command line that prints the word.
std::string BashReadsBack(const std::string& line) {
  std::string script = "printf '%s' " + line;
  std::string quoted = "'";
  // popen hands the command to sh, so the script is wrapped in single quotes to reach bash
  // unchanged. A quote inside it closes the string, adds an escaped quote and opens it again: it's
  // becomes it'\''s.
  for (const char c : script) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  FILE* bash = popen(("bash -c " + quoted + "'").c_str(), "r");
  std::string out;
  char buffer[256];
  // If bash could not be started, the loop is skipped and the result is empty.
  for (std::size_t n; bash != nullptr && (n = fread(buffer, 1, sizeof buffer, bash)) > 0;)
    out.append(buffer, n);
  if (bash != nullptr) pclose(bash);
  return out;
}

// Pasted, a quoted word runs nothing and is one word with its own bytes;
// and the line shows it as it is, with no byte that acts on the terminal.
TEST(ShellWord, IsReadBackAsExactlyItsBytesAndRunsNothing) {
  const struct {
    std::string word;
    std::string shown;
  } cases[] = {
      {"Cover.txt", "Cover.txt"},
      {"x;touch${IFS}PWNED;.txt", "'x;touch${IFS}PWNED;.txt'"},
      {"$(touch PWNED).txt", "'$(touch PWNED).txt'"},
      {"`touch PWNED`.txt", "'`touch PWNED`.txt'"},
      {"it's here", "'it'\\''s here'"},
      {"~root", "'~root'"},
      {"*.txt", "'*.txt'"},
      {"", "''"},
      {"w2\x1b]2;PWNED\a", "$'w2\\x1B]2;PWNED\\x07'"},
      {"Gr\xC3\xBC\xC3\x9F'e\\", "$'Gr\\xC3\\xBC\\xC3\\x9F\\'e\\\\'"},
  };
  // Plain names stay bare, words with shell characters get single quotes, and control or non-ASCII
  // bytes need bash's $'...' form. The empty word must still give '' or it would vanish from the
  // command line.
  for (const auto& c : cases) {
    const std::string quoted = platform::pc::ShellWord(c.word);
    EXPECT_EQ(quoted, c.shown);
    EXPECT_EQ(VisibleText(quoted, QuotedBytes::kUtf8, false), quoted) << c.shown << ": shows as it is";
    // The second printf shows that the quoted word ends where it should. A word split at a space
    // would lose that space, since printf repeats '%s' with nothing between.
    EXPECT_EQ(BashReadsBack(quoted + "; printf '<one>'"), c.word + "<one>") << c.shown;
  }
}

}  // namespace
