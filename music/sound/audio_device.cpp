#include "music/sound/audio_device.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "music/synth/tune_renderer.h"

namespace music::sound {
namespace {

// 46 ms a buffer: half the wake-ups of 1024 frames, and the music is never
// waited for, so the added delay before the first note goes unheard.
constexpr int kBufferFrames = 2048;

// ALSA's library prints its complaints on standard error, over the full
// screen; they are pointed at /dev/null while SDL starts and opens.
class StderrSilenced {
 public:
  StderrSilenced() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~StderrSilenced() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  StderrSilenced(const StderrSilenced&) = delete;
  StderrSilenced& operator=(const StderrSilenced&) = delete;

 private:
  int saved_ = -1;
};

void DiscardLog(void* /*userdata*/, int /*category*/, SDL_LogPriority /*priority*/, const char* /*message*/) {
}

}  // namespace

void AudioDevice::Callback(void* self, std::uint8_t* stream, int len) {
  const auto* device = static_cast<const AudioDevice*>(self);
  device->fill_(device->context_, reinterpret_cast<std::int16_t*>(stream),
                len / static_cast<int>(sizeof(std::int16_t) * synth::TuneRenderer::kChannels));
}

bool AudioDevice::Open(Fill fill, void* context) {
  fill_ = fill;
  context_ = context;
  // SDL's own notices would land on the screen too.
  SDL_LogSetOutputFunction(&DiscardLog, nullptr);
  // The program handles its signals itself; SDL would turn them into events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  StderrSilenced quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  subsystem_up_ = true;
  SDL_AudioSpec want{};
  want.freq = synth::TuneRenderer::kRateHz;
  want.format = AUDIO_S16SYS;
  want.channels = synth::TuneRenderer::kChannels;
  want.samples = kBufferFrames;
  want.callback = &AudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // With no changes allowed SDL converts, so the callback sees exactly want.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    Quit();
    return false;
  }
  return true;
}

void AudioDevice::Resume() {
  if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

void AudioDevice::Pause() {
  if (device_ != 0) SDL_PauseAudioDevice(device_, 1);
}

void AudioDevice::Lock() {
  if (device_ != 0) SDL_LockAudioDevice(device_);
}

void AudioDevice::Unlock() {
  if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void AudioDevice::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void AudioDevice::Quit() {
  if (!subsystem_up_) return;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_up_ = false;
}

}  // namespace music::sound
