// The reading rules of one text line, kept apart from the descriptor: the
// scanner is fed the bytes that follow in the file, in chunks of any size,
// and says how many of them belong to the line and its line end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace content {

// A line of 0 to 255 characters of 8 bits.
using Line = std::string;
inline constexpr std::size_t kMaxLineLength = 255;

inline constexpr char kCarriageReturn = '\x0D';  // ends a line
inline constexpr char kLineFeed = '\x0A';        // part of the line end only right behind a CR
inline constexpr char kCtrlZ = '\x1A';           // ends the text; never passed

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

}  // namespace content
