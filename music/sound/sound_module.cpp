// The sound module: SDL's audio device feeding from one TuneRenderer.
#include <SDL.h>

#include <chrono>
#include <memory>
#include <thread>

#include "music/player/sound_device.h"
#include "music/sound/audio_device.h"
#include "music/synth/tune_renderer.h"

namespace music::sound {
namespace {

// The callback renders on SDL's audio thread; the reader's thread touches the
// renderer only holding the device lock.
class SdlSound final : public player::SoundDevice {
 public:
  explicit SdlSound(synth::SynthCore core) : renderer_(std::make_unique<synth::TuneRenderer>(core)) {}
  // Pause, close (which joins the audio thread), then the player and the
  // chip, and last the audio subsystem.
  ~SdlSound() override {
    device_.Pause();
    device_.Close();
    renderer_.reset();
    device_.Quit();
  }

  bool Open() { return device_.Open(&SdlSound::Fill, this); }

  void Play(std::span<const std::uint8_t> module) override {
    device_.Lock();
    renderer_->Load(module);
    device_.Unlock();
    device_.Resume();
  }
  // The music fades out first: the callback renders the fade into its next
  // buffer, and two buffers more give the device the time to play it, as
  // closing the device drops what it still holds.
  void Silence() override {
    device_.Lock();
    renderer_->FadeOut();
    device_.Unlock();
    WaitUntil([&] { return !renderer_->ticking(); }, kMostFadeWait);
    device_.Lock();
    const std::uint64_t faded_at = fills_;
    device_.Unlock();
    WaitUntil([&] { return fills_ >= faded_at + kBuffersAfterFade; }, kMostDrainWait);
    device_.Lock();
    renderer_->Silence();
    device_.Unlock();
    device_.Pause();
  }
  bool Ticking() override {
    device_.Lock();
    const bool ticking = renderer_->ticking();
    device_.Unlock();
    return ticking;
  }
  std::uint64_t Ticks() override {
    device_.Lock();
    const std::uint64_t ticks = renderer_->ticks();
    device_.Unlock();
    return ticks;
  }

 private:
  // Buffers come 46 ms apart; the limits only matter if the callback stalls.
  static constexpr std::chrono::milliseconds kMostFadeWait{250};
  static constexpr std::uint64_t kBuffersAfterFade = 2;
  static constexpr std::chrono::milliseconds kMostDrainWait{250};

  static void Fill(void* context, std::int16_t* frames, int frame_count) {
    auto* self = static_cast<SdlSound*>(context);
    self->renderer_->Render({frames, static_cast<std::size_t>(frame_count) * synth::TuneRenderer::kChannels});
    ++self->fills_;
  }

  // Asks done under the device lock every millisecond until it holds or the
  // time is up.
  template <typename Done>
  void WaitUntil(Done done, std::chrono::milliseconds most) {
    const auto until = std::chrono::steady_clock::now() + most;
    for (;;) {
      device_.Lock();
      const bool now_done = done();
      device_.Unlock();
      if (now_done || std::chrono::steady_clock::now() >= until) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::unique_ptr<synth::TuneRenderer> renderer_;
  AudioDevice device_{};
  std::uint64_t fills_ = 0;  // buffers the callback has rendered; under the device lock
};

}  // namespace
}  // namespace music::sound

extern "C" music::player::SoundDevice* TrimelOpenSound(music::synth::SynthCore core) {
  auto sound = std::make_unique<music::sound::SdlSound>(core);
  const bool opened = sound->Open();
  // The player opens the device on a thread that ends right after; SDL's
  // data for that thread (its error text) would outlive it.
  SDL_TLSCleanup();
  return opened ? sound.release() : nullptr;
}
