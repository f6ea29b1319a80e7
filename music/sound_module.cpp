// The sound module: SDL's audio device feeding from one TuneRenderer.
#include <SDL.h>

#include <memory>

#include "music/audio_device.h"
#include "music/sound_device.h"
#include "music/tune_renderer.h"

namespace music {
namespace {

// The callback renders on SDL's audio thread; the reader's thread touches the
// renderer only holding the device lock.
class SdlSound final : public SoundDevice {
 public:
  explicit SdlSound(SynthCore core) : renderer_(std::make_unique<TuneRenderer>(core)) {}
  // Pause, close (which joins the audio thread), then the player and the
  // chip, and last the audio subsystem.
  ~SdlSound() override {
    device_.Pause();
    device_.Close();
    renderer_.reset();
    device_.Quit();
  }

  bool Open() { return device_.Open(&SdlSound::Fill, renderer_.get()); }

  void Play(std::span<const std::uint8_t> module) override {
    device_.Lock();
    renderer_->Load(module);
    device_.Unlock();
    device_.Resume();
  }
  void Silence() override {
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
  static void Fill(void* context, std::int16_t* frames, int frame_count) {
    static_cast<TuneRenderer*>(context)->Render(
        {frames, static_cast<std::size_t>(frame_count) * TuneRenderer::kChannels});
  }

  std::unique_ptr<TuneRenderer> renderer_;
  AudioDevice device_{};
};

}  // namespace
}  // namespace music

extern "C" music::SoundDevice* TrimelOpenSound(music::SynthCore core) {
  auto sound = std::make_unique<music::SdlSound>(core);
  const bool opened = sound->Open();
  // The player opens the device on a thread that ends right after; SDL's
  // data for that thread (its error text) would outlive it.
  SDL_TLSCleanup();
  return opened ? sound.release() : nullptr;
}
