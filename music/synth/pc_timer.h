// The PC timer that paces the music: its 1193182 Hz clock divided by 65536,
// about 18.2065 ticks a second.
#pragma once

#include <cstdint>

namespace music::synth::pc_timer {

inline constexpr std::int64_t kClockHz = 1193182;
inline constexpr std::int64_t kDivisor = 65536;
inline constexpr double kTickHz = static_cast<double>(kClockHz) / kDivisor;

}  // namespace music::synth::pc_timer
