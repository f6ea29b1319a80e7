// The reading rules of one text line, kept apart from the descriptor: a CR
// ends a line (an LF right behind it belongs to the line end), a lone LF is
// text, a Ctrl-Z ends the text, a line keeps its first 255 characters. The
// scanner is fed the bytes that follow in the file, in chunks of any size,
// and says how many of them belong to the line and its line end; a text
// held whole is split by the same scanner.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace content {

// A line of 0 to 255 characters of 8 bits.
using Line = std::string;
inline constexpr std::size_t kMaxLineLength = 255;

inline constexpr char kCarriageReturn = '\x0D';       // ends a line
inline constexpr char kLineFeed = '\x0A';             // part of the line end only right behind a CR
inline constexpr char kCtrlZ = '\x1A';                // ends the text; never passed
inline constexpr std::string_view kLineEnd = "\r\n";  // what ends every line written

class LineScanner {
 public:
  // Stores the line's first 255 characters into line; nullptr skips it.
  explicit LineScanner(Line* line) : line_(line) {}

  // Takes from the front of bytes what belongs to the line and its line
  // end and returns how many bytes it took. Stops in front of a Ctrl-Z and
  // takes nothing once the line is done.
  std::size_t Feed(std::string_view bytes);
  // The file has no more bytes: the line in progress is complete.
  void EndOfFile() { done_ = true; }
  bool Done() const { return done_; }

 private:
  Line* line_ = nullptr;
  bool after_cr_ = false;  // the CR is taken; an LF next belongs to it
  bool done_ = false;
};

// How many bytes at the front of bytes are the line's text: all of them up
// to the first CR or Ctrl-Z.
std::size_t TextBefore(std::string_view bytes);

// True while bytes, the rest of a text, hold another line: they are neither
// empty nor at a Ctrl-Z.
inline bool HasLine(std::string_view bytes) { return !bytes.empty() && bytes.front() != kCtrlZ; }

// The first line of a text held whole.
struct TextLine {
  Line kept{};               // its first 255 characters, as the reader reads it
  std::size_t length = 0;    // all its characters in the text
  std::size_t line_end = 0;  // bytes of its line end: 2 CR LF, 1 a CR alone, 0 none
};
// Call only while HasLine(bytes); the line's bytes are length + line_end.
TextLine FirstLine(std::string_view bytes);

}  // namespace content
