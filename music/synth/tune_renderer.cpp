#include "music/synth/tune_renderer.h"

#include <adplug/nemuopl.h>
#include <adplug/wemuopl.h>

#include <algorithm>

#include "music/synth/hsc_player.h"
#include "music/synth/memory_provider.h"
#include "music/synth/pc_timer.h"

namespace music::synth {
namespace {

// One timer tick is kRateHz * divisor / clock samples; counting in 1/clock
// sample keeps that exact.
constexpr std::int64_t kTimerClockHz = pc_timer::kClockHz;
constexpr std::int64_t kTickUnits = std::int64_t{TuneRenderer::kRateHz} * pc_timer::kDivisor;

constexpr int kVoices = 9;
// Register offset of each channel's modulator; its carrier is 3 higher.
constexpr int kOperatorOffset[kVoices] = {0, 1, 2, 8, 9, 10, 16, 17, 18};

std::unique_ptr<Copl> ChipOf(SynthCore core) {
  switch (core) {
    case SynthCore::kWoody:
      return std::make_unique<CWemuopl>(TuneRenderer::kRateHz, true, true);  // 16-bit, stereo
    case SynthCore::kNuked:
      break;
  }
  return std::make_unique<CNemuopl>(TuneRenderer::kRateHz);
}

}  // namespace

TuneRenderer::TuneRenderer(SynthCore core) : chip_(ChipOf(core)) {}

TuneRenderer::~TuneRenderer() = default;

bool TuneRenderer::Load(std::span<const std::uint8_t> module) {
  player_.reset();
  ticking_ = false;
  wrapped_ = false;
  ticks_ = 0;
  until_tick_ = 0;
  output_.Reset();
  auto player = std::make_unique<HscPlayer>(chip_.get());
  if (!player->load(kModuleName, MemoryFileProvider(module))) {
    Silence();
    return false;
  }
  player_ = std::move(player);
  ticking_ = true;
  return true;
}

void TuneRenderer::Silence() {
  ticking_ = false;
  for (int channel = 0; channel < kVoices; ++channel) {
    chip_->write(0xB0 + channel, 0);  // key off
    chip_->write(0x40 + kOperatorOffset[channel], 0x3F);
    chip_->write(0x43 + kOperatorOffset[channel], 0x3F);
  }
  chip_->write(0xBD, 0);  // rhythm mode and its drums off
  // The reset clears every register and puts each envelope at full
  // attenuation at once, so no release tail goes on ringing.
  chip_->init();
}

void TuneRenderer::FadeOut() {
  if (ticking_) output_.BeginFade();
}

void TuneRenderer::Tick() {
  if (!player_->update()) wrapped_ = true;
  ++ticks_;
}

void TuneRenderer::Render(std::span<std::int16_t> interleaved) {
  std::size_t frames = interleaved.size() / kChannels;
  std::int16_t* out = interleaved.data();
  while (frames > 0 && ticking_) {
    if (until_tick_ <= 0) {
      Tick();
      until_tick_ += kTickUnits;
    }
    const std::int64_t until_tick_frames = (until_tick_ + kTimerClockHz - 1) / kTimerClockHz;
    std::size_t now = std::min(frames, static_cast<std::size_t>(until_tick_frames));
    if (output_.fading()) now = std::min(now, static_cast<std::size_t>(output_.fade_frames_left()));
    chip_->update(out, static_cast<int>(now));
    output_.Process({out, now * kChannels});
    out += now * kChannels;
    frames -= now;
    until_tick_ -= static_cast<std::int64_t>(now) * kTimerClockHz;
    if (output_.faded()) Silence();
  }
  std::fill(out, out + frames * kChannels, std::int16_t{0});
}

unsigned TuneRenderer::order() const { return player_ ? player_->getorder() : 0; }

unsigned TuneRenderer::row() const { return player_ ? player_->getrow() : 0; }

}  // namespace music::synth
