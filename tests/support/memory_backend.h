// An in-memory console backend: scripted keys, a clock that only moves when
// the program waits, and a record of every frame. For tests.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console/console_backend.h"

namespace platform::console {

// Thrown by MemoryBackend::Terminate, so that a test sees the way out.
struct ProgramEnded {
  int exit_code = 0;
};

// Thrown when the program waits for a key that the script does not have.
struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("the program waited for a key beyond the script") {}
};

class MemoryBackend final : public ConsoleBackend {
 public:
  struct Frame {
    pc::ScreenModel screen;
    pc::VgaDac dac;
  };

  // Keys to hand out, in order. A plain byte is a character; use Extended()
  // for the cursor keys and the like.
  void Type(std::string_view characters);
  void Extended(std::uint8_t scan);
  // Ctrl-Break arrives when the script reaches this point.
  void Break();
  // Called on every ReadKey before the next key is handed out.
  std::function<void()> on_read_key;

  void Open() override { opened = true; }
  void Present(const pc::ScreenModel& screen, const pc::VgaDac& dac) override;
  std::optional<pc::PcKey> ReadKey() override;
  void DropKeys() override { script_.clear(); }
  void SleepMs(unsigned ms) override;
  std::uint64_t NowMs() override { return now_ms; }
  void Close() override { ++closes; }
  void WriteStdout(std::string_view text) override { stdout_text += text; }
  [[noreturn]] void Terminate(int exit_code) override { throw ProgramEnded{exit_code}; }

  bool opened = false;
  int closes = 0;
  std::uint64_t now_ms = 0;           // moves only in SleepMs
  unsigned oversleep_ms = 0;          // added to every sleep, as a real sleep overshoots
  std::vector<unsigned> sleeps_ms{};  // every sleep asked for
  bool keep_frames = false;           // store every frame, not only the count
  int frames = 0;                     // Present calls
  std::vector<Frame> frame_log{};     // when keep_frames
  pc::ScreenModel last_screen{};      // as last presented
  pc::VgaDac last_dac{};
  int key_reads = 0;
  std::string stdout_text{};

 private:
  struct Scripted {
    pc::PcKey key;
    bool is_break = false;
  };
  std::deque<Scripted> script_{};
};

}  // namespace platform::console
