// The SDL audio output: 44100 Hz, signed 16-bit stereo, 2048-frame buffers,
// filled by a callback on SDL's audio thread. No device means Open fails and
// every other call does nothing.
#pragma once

#include <cstdint>

namespace music::sound {

class AudioDevice {
 public:
  // Fills frame_count interleaved stereo frames; runs holding the device lock.
  using Fill = void (*)(void* context, std::int16_t* frames, int frame_count);

  // Starts SDL's audio subsystem and opens the default device, paused. False
  // when there is no device; then nothing is left open.
  bool Open(Fill fill, void* context);
  void Resume();
  void Pause();
  // The main thread holds this while it touches what the callback uses.
  void Lock();
  void Unlock();
  // Closes the device, which waits for the callback to finish.
  void Close();
  // Ends SDL's audio subsystem; after Close, and after the callback's
  // context is gone.
  void Quit();

 private:
  static void Callback(void* self, std::uint8_t* stream, int len);

  std::uint32_t device_ = 0;   // SDL_AudioDeviceID; 0 when closed
  bool subsystem_up_ = false;  // SDL_INIT_AUDIO is ours to quit
  Fill fill_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace music::sound
