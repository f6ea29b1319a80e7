#include "content/line_skipper.h"

#include <cstring>

#include "content/line_scanner.h"

namespace content {
namespace {

// Sixteen bytes compared at once, by the compiler's vector extension (SSE2
// on x86-64, NEON on ARM, plain words elsewhere).
using Lanes = unsigned char __attribute__((vector_size(16)));
constexpr std::size_t kLaneCount = sizeof(Lanes);
// A stretch of bytes counted in one go; no lane can count past 255 in it.
constexpr std::size_t kStretch = 16 * kLaneCount;

Lanes Load(const char* at) {
  Lanes lanes;
  std::memcpy(&lanes, at, sizeof lanes);
  return lanes;
}

Lanes Splat(char c) { return Lanes{} + static_cast<unsigned char>(c); }

// The sum of the sixteen lanes, each at most 16.
unsigned LaneSum(Lanes lanes) {
  std::uint64_t halves[2];
  std::memcpy(halves, &lanes, sizeof halves);
  constexpr std::uint64_t kBytesAdded = 0x0101010101010101u;
  return static_cast<unsigned>(((halves[0] * kBytesAdded) >> 56) + ((halves[1] * kBytesAdded) >> 56));
}

bool AnyLane(Lanes lanes) {
  std::uint64_t halves[2];
  std::memcpy(halves, &lanes, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

struct Stretch {
  unsigned line_ends = 0;  // CRs in it
  bool ctrl_z = false;     // it holds a Ctrl-Z
};

Stretch Count(const char* at) {
  const Lanes cr = Splat(kCarriageReturn);
  const Lanes ctrl_z = Splat(kCtrlZ);
  Lanes crs{};
  Lanes ctrl_zs{};
  for (std::size_t i = 0; i < kStretch; i += kLaneCount) {
    const Lanes bytes = Load(at + i);
    crs -= reinterpret_cast<Lanes>(bytes == cr);  // a match is all ones, -1
    ctrl_zs |= reinterpret_cast<Lanes>(bytes == ctrl_z);
  }
  return {LaneSum(crs), AnyLane(ctrl_zs)};
}

}  // namespace

// Inside a line, whole stretches that neither hold a Ctrl-Z nor reach the
// end of the last line to skip: each CR in them ends a line, and every CR
// but the last begins the next one; whether the last one does shows in the
// stretch's final bytes.
std::size_t LineSkipper::FeedBulk(std::string_view bytes) {
  std::size_t taken = 0;
  while (bytes.size() - taken >= kStretch) {
    const char* at = bytes.data() + taken;
    const Stretch stretch = Count(at);
    if (stretch.ctrl_z || static_cast<std::int32_t>(stretch.line_ends) > left_) break;
    taken += kStretch;
    if (stretch.line_ends == 0) continue;
    const char last = at[kStretch - 1];
    const bool line_ended =
        last == kCarriageReturn || (last == kLineFeed && at[kStretch - 2] == kCarriageReturn);
    const auto begun = static_cast<std::int32_t>(stretch.line_ends) - (line_ended ? 1 : 0);
    skipped_ += begun;
    left_ -= begun;
    if (line_ended) {
      in_line_ = false;
      after_cr_ = last == kCarriageReturn;
      break;
    }
  }
  return taken;
}

std::size_t LineSkipper::Feed(std::string_view bytes) {
  std::size_t taken = 0;
  while (!done_ && taken < bytes.size()) {
    if (after_cr_) {
      if (bytes[taken] == kLineFeed) ++taken;
      after_cr_ = false;
      if (left_ == 0) done_ = true;
      continue;
    }
    if (!in_line_) {
      if (left_ == 0 || !HasLine(bytes.substr(taken))) {
        done_ = true;  // all skipped, or the text ends here; a Ctrl-Z stays unread
        break;
      }
      in_line_ = true;
      ++skipped_;
      --left_;
    }
    taken += FeedBulk(bytes.substr(taken));
    if (!in_line_) continue;
    taken += TextBefore(bytes.substr(taken));
    if (taken == bytes.size()) break;
    if (bytes[taken] == kCtrlZ) {
      done_ = true;
      break;
    }
    ++taken;  // the CR
    in_line_ = false;
    after_cr_ = true;
  }
  return taken;
}

}  // namespace content
