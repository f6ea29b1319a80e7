// Passing over whole lines without storing them, by the reading rules of
// line_scanner.h: a CR ends a line and takes an LF right behind it along, a
// lone LF is text, a Ctrl-Z ends the text, the last line needs no line end.
// The pager skips tens of thousands of lines on every move, so the skipper
// counts line ends many bytes a step instead of looking at each line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace content {

class LineSkipper {
 public:
  // Passes over count lines, as count skips of one line would.
  explicit LineSkipper(std::int32_t count) : left_(count), done_(count <= 0) {}

  // Takes from the front of bytes what belongs to the lines being skipped
  // and returns how many bytes it took. Stops in front of a Ctrl-Z, and
  // takes nothing once done.
  std::size_t Feed(std::string_view bytes);
  // The file has no more bytes.
  void EndOfFile() { done_ = true; }
  bool Done() const { return done_; }
  // Lines passed that began before the end of the text: count, or fewer
  // when the text ended first.
  std::int32_t skipped() const { return skipped_; }

 private:
  std::size_t FeedBulk(std::string_view bytes);

  std::int32_t left_ = 0;     // lines still to begin
  std::int32_t skipped_ = 0;  // lines begun
  bool in_line_ = false;      // a line is begun and its CR not yet found
  bool after_cr_ = false;     // a CR is taken; an LF next belongs to it
  bool done_ = false;
};

}  // namespace content
