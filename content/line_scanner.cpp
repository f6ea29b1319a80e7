#include "content/line_scanner.h"

#include <algorithm>

namespace content {

std::size_t LineScanner::Feed(std::string_view bytes) {
  std::size_t taken = 0;
  while (!done_ && taken < bytes.size()) {
    if (after_cr_) {
      if (bytes[taken] == kLineFeed) ++taken;
      done_ = true;
      break;
    }
    std::size_t end = taken;
    while (end < bytes.size() && bytes[end] != kCarriageReturn && bytes[end] != kCtrlZ) ++end;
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

}  // namespace content
