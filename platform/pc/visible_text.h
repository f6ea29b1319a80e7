// Text from outside the program (a magazine file's bytes, a file name or an
// option from the command line) as a message may quote it: whatever could
// act on the terminal instead of showing is spelled out, so that no byte of
// it reaches the terminal raw. Every message of the reader and the tools
// that quotes such text goes through here.
#pragma once

#include <string>
#include <string_view>

namespace platform::pc {

// What the quoted bytes are: text in UTF-8 (the command line, an author's
// sources), or a magazine file's CP437 bytes.
enum class QuotedBytes { kUtf8, kCp437 };

// The text as it may stand in a message, in UTF-8. Printable ASCII stays as
// it is. A control byte is written as \a \b \t \n \r \e or \xNN, a byte
// that starts no UTF-8 character as \xNN, and a character that could move
// or hide text (the C1 controls, the direction marks and overrides, the line
// and paragraph separators, zero-width characters) as \uNNNN. Other
// characters stay as they are (CP437 bytes become their glyphs) where the
// terminal reads UTF-8; for one that does not, they are written as \uNNNN
// (CP437 bytes as \xNN), so that no byte from 0x80 to 0x9F goes out where an
// 8-bit terminal takes it for a control. What comes out comes out the same
// when it goes through again, so a message may pass here as a whole after
// its quotes have.
std::string VisibleText(std::string_view bytes, QuotedBytes encoding = QuotedBytes::kUtf8,
                        bool utf8_terminal = true);

// A word of a command line that a message prints for the user to paste:
// as it stands when it holds only letters, digits and "-_./+,@%:";
// otherwise in single quotes, or, when it holds a byte that is no
// printable ASCII, as $'...' with every such byte as \xNN, so that the
// shell reads back exactly its bytes, as one word, and the line shows the
// same through VisibleText.
std::string ShellWord(std::string_view word);

// A whole message line as it goes to the terminal: VisibleText of the UTF-8
// text, for a terminal that reads UTF-8 exactly when the locale's charset in
// the environment (LC_ALL, LC_CTYPE, LANG) is UTF-8.
std::string TerminalText(std::string_view text);

}  // namespace platform::pc
