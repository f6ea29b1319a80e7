#include "content/line_scanner.h"

#include <algorithm>
#include <cstring>

namespace content {

// The pager rereads its file from the top on every move, so this is the
// reader's hottest loop: memchr looks at many bytes a step where a loop of
// our own looks at one.
std::size_t TextBefore(std::string_view bytes) {
  const auto* cr = static_cast<const char*>(std::memchr(bytes.data(), kCarriageReturn, bytes.size()));
  std::size_t length = cr != nullptr ? static_cast<std::size_t>(cr - bytes.data()) : bytes.size();
  const auto* ctrl_z = static_cast<const char*>(std::memchr(bytes.data(), kCtrlZ, length));
  if (ctrl_z != nullptr) length = static_cast<std::size_t>(ctrl_z - bytes.data());
  return length;
}

std::size_t LineScanner::Feed(std::string_view bytes) {
  std::size_t taken = 0;
  while (!done_ && taken < bytes.size()) {
    if (after_cr_) {
      if (bytes[taken] == kLineFeed) ++taken;
      done_ = true;
      break;
    }
    const std::size_t end = taken + TextBefore(bytes.substr(taken));
    if (line_ != nullptr && line_->size() < kMaxLineLength) {
      const std::size_t room = kMaxLineLength - line_->size();
      line_->append(bytes.substr(taken, std::min(room, end - taken)));
    }
    taken = end;
    if (taken == bytes.size()) break;
    if (bytes[taken] == kCtrlZ) {
      done_ = true;  // the text ends here; the Ctrl-Z stays unread
      break;
    }
    ++taken;
    after_cr_ = true;
  }
  return taken;
}

TextLine FirstLine(std::string_view bytes) {
  TextLine line;
  LineScanner scanner(&line.kept);
  const std::size_t taken = scanner.Feed(bytes);  // all the text is at hand: what is left ends it
  line.length = TextBefore(bytes);
  line.line_end = taken - line.length;
  return line;
}

}  // namespace content
