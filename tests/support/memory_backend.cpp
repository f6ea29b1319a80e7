/*
 * Scripted keys and breaks share one queue, filled at the back and emptied from the front by
 * ReadKey, while Present and SleepMs record what they are given.
 */
#include "tests/support/memory_backend.h"

#include "platform/console/ctrl_break.h"

namespace platform {

void MemoryBackend::Type(std::string_view characters) {
  for (char ch : characters) script_.push_back({PcKey{static_cast<std::uint8_t>(ch), 0}, false});
}

void MemoryBackend::Extended(std::uint8_t scan) { script_.push_back({PcKey{0, scan}, false}); }

void MemoryBackend::Break() { script_.push_back({PcKey{}, true}); }

void MemoryBackend::Present(const ScreenModel& screen, const VgaDac& dac) {
  ++frames;
  last_screen = screen;
  last_dac = dac;
  if (keep_frames) frame_log.push_back(Frame{screen, dac});
}

std::optional<PcKey> MemoryBackend::ReadKey() {
  ++key_reads;
  // Runs before the queue is checked, so the hook can still add the key about to be read.
  if (on_read_key) on_read_key();
  if (script_.empty()) throw KeysExhausted();
  const Scripted next = script_.front();
  script_.pop_front();
  if (next.is_break) {
    // The break is only requested here; the caller gets no key.
    RequestBreak();
    return std::nullopt;
  }
  return next.key;
}

void MemoryBackend::SleepMs(unsigned ms) {
  sleeps_ms.push_back(ms);
  now_ms += ms + oversleep_ms;
}

}  // namespace platform
