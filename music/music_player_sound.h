// What a MusicPlayer holds while an audio device is open; for the player's own
// source and for the probe its tests look through.
#pragma once

#include <memory>

#include "music/audio_device.h"
#include "music/music_player.h"
#include "music/tune_renderer.h"

namespace music {

// The callback renders from renderer on SDL's thread; the main thread touches
// renderer only holding the device lock.
struct MusicPlayer::Sound {
  std::unique_ptr<TuneRenderer> renderer = std::make_unique<TuneRenderer>();
  AudioDevice device{};

  static void Fill(void* context, std::int16_t* frames, int frame_count) {
    static_cast<TuneRenderer*>(context)->Render(
        {frames, static_cast<std::size_t>(frame_count) * TuneRenderer::kChannels});
  }
};

}  // namespace music
