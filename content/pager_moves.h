// The pager's moves: what each cursor-pad key does to the window's top
// offset. Counts and offsets are 16-bit signed, and so is every sum and
// comparison made with them.
#pragma once

#include <cstdint>
#include <optional>

namespace content {

inline constexpr std::int16_t kWindowRows = 24;

struct PagerMove {
  std::int16_t top_offset = 0;  // lines above the window after the key
  bool refill = false;          // the window is read afresh from the file
  bool operator==(const PagerMove&) const = default;
};

// The move of the extended key with this scan code, from top_offset in a
// text of line_count lines; nothing for a key that is not a move.
std::optional<PagerMove> MoveFor(std::uint8_t scan, std::int16_t top_offset, std::int16_t line_count);

}  // namespace content
