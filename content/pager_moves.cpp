/*
 * Works out where the pager's window goes after a key: MoveFor finds the scan code in kMoveKeys,
 * then computes the new top offset from the old one and the line count. It keeps no state, so the
 * caller must carry the returned offset into the next call. An empty result means the key is no
 * move, while refill set to false means a move that changes nothing.
 */
#include "content/pager_moves.h"

#include <algorithm>
#include <array>

#include "platform/pc/key_codes.h"

namespace content {
namespace {

enum class MoveKind { kLineDown, kLineUp, kPageDown, kPageUp, kEnd, kHome };

struct MoveKey {
  std::uint8_t scan;
  MoveKind kind;
};
namespace scan = platform::pc::pc_scan;
constexpr std::array<MoveKey, 8> kMoveKeys = {{
    {scan::kDown, MoveKind::kLineDown},
    {scan::kRight, MoveKind::kLineDown},
    {scan::kUp, MoveKind::kLineUp},
    {scan::kLeft, MoveKind::kLineUp},
    {scan::kPageDown, MoveKind::kPageDown},
    {scan::kPageUp, MoveKind::kPageUp},
    {scan::kEnd, MoveKind::kEnd},
    {scan::kHome, MoveKind::kHome},
}};

// Sums and differences wrap as 16-bit signed numbers do.
constexpr std::int16_t Add16(std::int16_t a, std::int16_t b) { return static_cast<std::int16_t>(a + b); }
constexpr std::int16_t Sub16(std::int16_t a, std::int16_t b) { return static_cast<std::int16_t>(a - b); }

// Backward moves never go above the first line.
constexpr std::int16_t NotBelowZero(std::int16_t t) { return t <= 0 ? std::int16_t{0} : t; }

}  // namespace

std::optional<PagerMove> MoveFor(std::uint8_t scan, std::int16_t top_offset, std::int16_t line_count) {
  const auto key =
      std::find_if(kMoveKeys.begin(), kMoveKeys.end(), [scan](const MoveKey& k) { return k.scan == scan; });
  if (key == kMoveKeys.end()) return std::nullopt;
  const std::int16_t t = top_offset;
  // The top offset that puts the last line on the bottom row: 100 lines give 76.
  const std::int16_t last_top = Sub16(line_count, kWindowRows);
  // Forward moves act only while a line lies below the window.
  const bool more_below = Add16(t, kWindowRows) < line_count;
  switch (key->kind) {
    case MoveKind::kLineDown:
      if (more_below) return PagerMove{Add16(t, 1), true};
      return PagerMove{t, false};
    case MoveKind::kLineUp:
      // At the top the offset stays 0, yet refill is still true.
      return PagerMove{NotBelowZero(Sub16(t, 1)), true};
    case MoveKind::kPageDown:
      // A whole page may overshoot: with 100 lines, from 60 the sum 84 is cut back to 76.
      if (more_below) return PagerMove{std::min(Add16(t, kWindowRows), last_top), true};
      return PagerMove{t, false};
    case MoveKind::kPageUp:
      return PagerMove{NotBelowZero(Sub16(t, kWindowRows)), true};
    case MoveKind::kEnd:
      return PagerMove{last_top, true};
    case MoveKind::kHome:
      return PagerMove{std::min(std::int16_t{0}, last_top), true};
  }
  return std::nullopt;
}

}  // namespace content
