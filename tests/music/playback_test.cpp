// The tunes rendered to memory through the player and chip that the program uses.
#include <adplug/emuopl.h>
#include <adplug/kemuopl.h>
#include <adplug/nemuopl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "music/player/compiled_tunes.h"
#include "music/player/music_player.h"
#include "music/synth/hsc_player.h"
#include "music/synth/memory_provider.h"
#include "music/synth/pc_timer.h"
#include "music/synth/tune_facts.h"
#include "music/synth/tune_renderer.h"

namespace music::synth {
namespace {

constexpr int kRate = TuneRenderer::kRateHz;
constexpr int kFullScale = 32767;
constexpr double kAudibleDbfs = -35.0;  // every tune plays at about -19 dBFS RMS
constexpr double kHeadroomDbfs = -1.0;
constexpr double kMostDc = 0.0005;  // of full scale, over a pass

struct Level {
  double sum_squares = 0.0;
  std::size_t samples = 0;
  int peak = 0;
  std::size_t at_full_scale = 0;
  double sum[TuneRenderer::kChannels] = {};  // by channel, for the mean

  void Add(const std::vector<std::int16_t>& block) {
    for (std::size_t i = 0; i < block.size(); ++i) {
      const std::int16_t s = block[i];
      const int magnitude = std::abs(static_cast<int>(s));
      sum_squares += static_cast<double>(s) * s;
      sum[i % TuneRenderer::kChannels] += s;
      peak = std::max(peak, magnitude);
      if (magnitude >= kFullScale) ++at_full_scale;
    }
    samples += block.size();
  }
  // As a share of full scale.
  double Mean(int channel) const {
    return samples == 0 ? 0.0
                        : sum[channel] * TuneRenderer::kChannels / static_cast<double>(samples) / kFullScale;
  }
  double RmsDbfs() const {
    return samples == 0
               ? -999.0
               : 20.0 * std::log10(std::sqrt(sum_squares / static_cast<double>(samples)) / kFullScale);
  }
  double PeakDbfs() const {
    return peak == 0 ? -999.0 : 20.0 * std::log10(static_cast<double>(peak) / kFullScale);
  }
};

std::vector<std::int16_t> Render(TuneRenderer& renderer, double seconds) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * kRate) * TuneRenderer::kChannels);
  renderer.Render(out);
  return out;
}

class EachTune : public testing::TestWithParam<int> {
 protected:
  player::Module module() const { return player::MusicModules()[static_cast<std::size_t>(GetParam())]; }
};

TEST_P(EachTune, SoundsWithinItsFirstTwoSeconds) {
  TuneRenderer renderer;
  ASSERT_TRUE(renderer.Load(module()));
  Level level;
  level.Add(Render(renderer, 2.0));
  EXPECT_GT(level.RmsDbfs(), kAudibleDbfs);
}

// One whole pass: never at full scale, no DC offset, and then on from the
// first order again.
TEST_P(EachTune, PlaysAPassWithoutClippingThenGoesOnFromTheTop) {
  const TuneFacts facts = ExamineTune(module());
  ASSERT_TRUE(facts.loads);
  TuneRenderer renderer;
  ASSERT_TRUE(renderer.Load(module()));
  Level pass;
  std::vector<std::int16_t> block(1024 * TuneRenderer::kChannels);
  const std::size_t most_blocks = static_cast<std::size_t>((facts.pass_seconds + 5) * kRate / 1024);
  for (std::size_t i = 0; i < most_blocks && !renderer.wrapped(); ++i) {
    renderer.Render(block);
    pass.Add(block);
  }
  ASSERT_TRUE(renderer.wrapped()) << "the pass is " << facts.pass_seconds << " s long";
  EXPECT_EQ(pass.at_full_scale, 0u) << "samples at full scale";
  EXPECT_LT(pass.PeakDbfs(), kHeadroomDbfs);
  // The chip's feedback voices and half-sine waves carried up to 0.018 of
  // full scale before the output stage took it out.
  for (int channel = 0; channel < TuneRenderer::kChannels; ++channel)
    EXPECT_LT(std::abs(pass.Mean(channel)), kMostDc) << "channel " << channel;
  // The tick that found the end marker played order 0, row 0 again.
  EXPECT_EQ(renderer.ticks(), facts.pass_ticks + 1);
  EXPECT_EQ(renderer.order(), 0u);
  EXPECT_EQ(renderer.row(), 1u);

  Level after;
  after.Add(Render(renderer, 2.0));
  EXPECT_GT(after.RmsDbfs(), kAudibleDbfs) << "silent after the wrap";
}

// The exported modules also play in other players, on AdPlug's hotter cores:
// MAME's fmopl (adplay's default) and Ken Silverman's run about 6 dB above
// Nuked. One pass through each, one chip in mono, stays under -1 dBFS.
TEST_P(EachTune, StaysUnderFullScaleInTheHotterEmulatorCores) {
  const TuneFacts facts = ExamineTune(module());
  ASSERT_TRUE(facts.loads);
  CEmuopl fmopl(kRate, true, false);
  fmopl.settype(Copl::TYPE_OPL2);  // one chip, not the default two
  CKemuopl ken(kRate, true, false);
  struct Core {
    const char* name;
    Copl* chip;
  };
  for (const Core& core : {Core{"fmopl", &fmopl}, Core{"Ken", &ken}}) {
    HscPlayer player(core.chip);
    ASSERT_TRUE(player.load(kModuleName, MemoryFileProvider(module())));
    Level pass;
    std::vector<std::int16_t> tick;
    double frames_owed = 0.0;
    for (std::uint64_t t = 0; t < facts.pass_ticks; ++t) {
      player.update();
      frames_owed += kRate / pc_timer::kTickHz;
      tick.resize(static_cast<std::size_t>(frames_owed));
      frames_owed -= static_cast<double>(tick.size());
      core.chip->update(tick.data(), static_cast<int>(tick.size()));
      pass.Add(tick);
    }
    EXPECT_EQ(pass.at_full_scale, 0u) << core.name;
    EXPECT_LT(pass.PeakDbfs(), kHeadroomDbfs) << core.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Tunes, EachTune, testing::Range(0, static_cast<int>(player::MusicModules().size())));

// The lighter core plays every tune as audibly and without clipping, and it
// is a core of its own, not the default under another name.
TEST(TuneRenderer, TheWoodyCorePlaysEachTuneAudiblyWithoutClipping) {
  for (std::size_t number = 0; number < player::MusicModules().size(); ++number) {
    TuneRenderer woody(SynthCore::kWoody), nuked(SynthCore::kNuked);
    ASSERT_TRUE(woody.Load(player::MusicModules()[number]));
    ASSERT_TRUE(nuked.Load(player::MusicModules()[number]));
    const std::vector<std::int16_t> samples = Render(woody, 4.0);
    Level level;
    level.Add(samples);
    EXPECT_GT(level.RmsDbfs(), kAudibleDbfs) << "tune " << number;
    EXPECT_EQ(level.at_full_scale, 0u) << "tune " << number;
    EXPECT_NE(samples, Render(nuked, 4.0)) << "tune " << number;
  }
}

TEST(TuneRenderer, TicksAtThePcTimerRate) {
  // Ticks fall at k * 44100 / 18.2065 samples, the first at sample 0.
  TuneRenderer renderer;
  ASSERT_TRUE(renderer.Load(player::MusicModules()[4]));
  Render(renderer, 1.0);
  EXPECT_EQ(renderer.ticks(), 19u);
  Render(renderer, 9.0);
  EXPECT_EQ(renderer.ticks(), 183u);
}

TEST(TuneRenderer, TheFirstRowPlaysAtTheFirstSample) {
  TuneRenderer renderer;
  ASSERT_TRUE(renderer.Load(player::MusicModules()[0]));
  EXPECT_EQ(renderer.ticks(), 0u);
  std::vector<std::int16_t> one_frame(TuneRenderer::kChannels);
  renderer.Render(one_frame);
  EXPECT_EQ(renderer.ticks(), 1u);
  EXPECT_EQ(renderer.order(), 0u);
  EXPECT_EQ(renderer.row(), 1u);
}

TEST(TuneRenderer, GivesTheSameSamplesWhateverTheBlockSizes) {
  TuneRenderer whole;
  ASSERT_TRUE(whole.Load(player::MusicModules()[2]));
  const std::vector<std::int16_t> expected = Render(whole, 3.0);

  TuneRenderer pieces;
  ASSERT_TRUE(pieces.Load(player::MusicModules()[2]));
  std::vector<std::int16_t> got;
  const std::size_t sizes[] = {1, 2, 3, 511, 1024, 2422, 2423, 2424, 7};
  for (std::size_t i = 0; got.size() < expected.size(); ++i) {
    const std::size_t frames = std::min(sizes[i % std::size(sizes)], (expected.size() - got.size()) / 2);
    std::vector<std::int16_t> block(frames * TuneRenderer::kChannels);
    pieces.Render(block);
    got.insert(got.end(), block.begin(), block.end());
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(pieces.ticks(), whole.ticks());
}

// The fade against the same music rendered on without one: the gain never
// rises, the music is still heard 10 ms in and silent from 30 ms on, and in
// the last millisecond before the silence no step exceeds 1% of full scale.
// Then the renderer is stopped as Silence leaves it.
TEST(TuneRenderer, FadeOutEndsTheMusicSmoothlyWithin30Ms) {
  constexpr std::size_t kMs = kRate / 1000;
  // A stop without a fade left a step of 0.15-0.19 of full scale to the silence.
  constexpr int kMostEndStep = kFullScale / 100;
  for (int tune : {0, 2, 4}) {
    TuneRenderer faded;
    TuneRenderer plain;
    ASSERT_TRUE(faded.Load(player::MusicModules()[static_cast<std::size_t>(tune)]));
    ASSERT_TRUE(plain.Load(player::MusicModules()[static_cast<std::size_t>(tune)]));
    Render(faded, 2.0);
    Render(plain, 2.0);
    faded.FadeOut();
    const std::vector<std::int16_t> fade = Render(faded, 0.05);
    const std::vector<std::int16_t> on = Render(plain, 0.05);
    EXPECT_FALSE(faded.ticking()) << "tune " << tune;
    const std::uint64_t ticks = faded.ticks();

    std::size_t last_sound = 0;  // frame after the last one that is not silent
    for (std::size_t i = 0; i < fade.size(); ++i) {
      ASSERT_LE(std::abs(fade[i]), std::abs(on[i]) + 1) << "tune " << tune << " sample " << i;
      if (fade[i] != 0) last_sound = i / 2 + 1;
    }
    EXPECT_GE(last_sound, 10 * kMs) << "tune " << tune << ": the fade is shorter than 10 ms";
    EXPECT_LE(last_sound, 30 * kMs) << "tune " << tune << ": the fade is longer than 30 ms";
    Level before_end;
    before_end.Add(std::vector<std::int16_t>(on.begin() + static_cast<std::ptrdiff_t>((last_sound - kMs) * 2),
                                             on.begin() + static_cast<std::ptrdiff_t>(last_sound * 2)));
    EXPECT_GT(before_end.peak, 4 * kMostEndStep) << "tune " << tune << ": music there to fade";
    for (std::size_t i = (last_sound - kMs) * 2; i < last_sound * 2 + 2; ++i)
      EXPECT_LE(std::abs(fade[i] - fade[i - 2]), kMostEndStep) << "tune " << tune << " sample " << i;

    const std::vector<std::int16_t> after = Render(faded, 0.5);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](std::int16_t s) { return s == 0; }))
        << "tune " << tune;
    EXPECT_EQ(faded.ticks(), ticks) << "tune " << tune << ": ticks after the fade";
  }
}

TEST(TuneRenderer, SilenceStopsTheTicksAndTheSoundAndALoadStartsAfresh) {
  TuneRenderer renderer;
  ASSERT_TRUE(renderer.Load(player::MusicModules()[1]));
  Render(renderer, 3.0);
  const std::uint64_t ticks = renderer.ticks();
  renderer.Silence();
  EXPECT_FALSE(renderer.ticking());
  const std::vector<std::int16_t> after = Render(renderer, 0.5);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](std::int16_t s) { return s == 0; }));
  EXPECT_EQ(renderer.ticks(), ticks);

  ASSERT_TRUE(renderer.Load(player::MusicModules()[1]));
  EXPECT_EQ(renderer.ticks(), 0u);
  EXPECT_EQ(renderer.order(), 0u);
  EXPECT_EQ(renderer.row(), 0u);
  Level level;
  level.Add(Render(renderer, 2.0));
  EXPECT_GT(level.RmsDbfs(), kAudibleDbfs);
}

// The player object is built over whatever its memory held; a key-off as a
// channel's first event (every tune has some) once carried that into the sound.
TEST(HscPlayer, SoundsTheSameWhateverItsMemoryHeldBefore) {
  const auto render = [](unsigned char fill) {
    alignas(HscPlayer) static unsigned char storage[sizeof(HscPlayer)];
    std::memset(storage, fill, sizeof storage);
    CNemuopl chip(kRate);
    HscPlayer* player = new (storage) HscPlayer(&chip);
    EXPECT_TRUE(player->load(kModuleName, MemoryFileProvider(player::MusicModules()[0])));
    std::vector<std::int16_t> out;
    std::vector<std::int16_t> tick(2422 * TuneRenderer::kChannels);
    for (int i = 0; i < 36; ++i) {
      player->update();
      chip.update(tick.data(), 2422);
      out.insert(out.end(), tick.begin(), tick.end());
    }
    player->~HscPlayer();
    return out;
  };
  const std::vector<std::int16_t> clean = render(0x00);
  EXPECT_EQ(render(0xFF), clean);
  EXPECT_EQ(render(0x03), clean);
}

TEST(TuneRenderer, StaysSilentOnAModuleThePlayerRefuses) {
  TuneRenderer renderer;
  const std::vector<std::uint8_t> too_short(100, 0);
  EXPECT_FALSE(renderer.Load(too_short));
  EXPECT_FALSE(renderer.ticking());
  const std::vector<std::int16_t> out = Render(renderer, 0.1);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; }));
}

}  // namespace
}  // namespace music::synth
