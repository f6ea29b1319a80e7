// The checker's findings on a magazine file, from its bytes alone. Lines are
// read as the reader reads them: a CR ends a line (an LF right behind it
// belongs to the line end), a lone LF is text, a Ctrl-Z ends the text, and
// a line keeps its first 255 characters. Pure, so that it can be fed anything;
// fed in pieces, so that a file of any size is read with memory of its own
// size held flat.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tools::check {

// One thing in the file that the reader would show otherwise than meant.
// Its message quotes the file's bytes visibly (platform/pc/visible_text.h).
struct Finding {
  std::size_t line = 0;  // counted as the reader counts lines, from 1
  std::string message{};
  bool at_end = false;        // found at the end of the text, on no line of its own
  std::string missing_key{};  // the key of a section the reader looks for and does not find
};

// The checker over a file fed in pieces of any size: each finding goes to
// report as soon as it is sure, in the order of their lines.
class MagazineChecker {
 public:
  explicit MagazineChecker(std::function<void(const Finding&)> report);
  ~MagazineChecker();
  MagazineChecker(const MagazineChecker&) = delete;
  MagazineChecker& operator=(const MagazineChecker&) = delete;

  // The next bytes of the file.
  void Feed(std::string_view bytes);
  // The file has no more bytes: the findings of the end.
  void Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Every finding of a file held whole, in the order of their lines.
std::vector<Finding> CheckMagazine(std::string_view bytes);

// "file:line: message".
std::string FormatFinding(std::string_view file_name, const Finding& finding);

}  // namespace tools::check
