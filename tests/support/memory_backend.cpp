/*
 * Plays the console's part for tests: Type, Extended and Break queue entries on one script,
 * ReadKey takes them from the front, and Present and SleepMs record what the program did.
 */
#include "tests/support/memory_backend.h"

#include "platform/console/ctrl_break.h"

namespace platform::console {

void MemoryBackend::Type(std::string_view characters) {
  for (char ch : characters) script_.push_back({pc::PcKey{static_cast<std::uint8_t>(ch), 0}, false});
}

void MemoryBackend::Extended(std::uint8_t scan) { script_.push_back({pc::PcKey{0, scan}, false}); }

void MemoryBackend::Break() { script_.push_back({pc::PcKey{}, true}); }

void MemoryBackend::Present(const pc::ScreenModel& screen, const pc::VgaDac& dac) {
  ++frames;
  last_screen = screen;
  last_dac = dac;
  if (keep_frames) frame_log.push_back(Frame{screen, dac});
}

std::optional<pc::PcKey> MemoryBackend::ReadKey() {
  ++key_reads;
  // The hook runs before the script is looked at, so it can still queue the key for this very
  // read.
  if (on_read_key) on_read_key();
  if (script_.empty()) throw KeysExhausted();
  const Scripted next = script_.front();
  script_.pop_front();
  if (next.is_break) {
    RequestBreak();
    return std::nullopt;
  }
  return next.key;
}

void MemoryBackend::SleepMs(unsigned ms) {
  sleeps_ms.push_back(ms);
  now_ms += ms + oversleep_ms;
}

}  // namespace platform::console
