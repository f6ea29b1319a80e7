/*
 * Checks the palette fades without real hardware or real time. The fixture puts an in-memory
 * backend behind the console, so the tests set and read colours through its DAC, and its log of
 * frames, sleeps and clock shows what a fade did. Colours are scaled from the last saved palette,
 * not from what the DAC shows, so a test saves before it sets a level or fades.
 */
#include "effects/palette_fader.h"

#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "tests/support/memory_backend.h"

namespace {

using platform::pc::Rgb6;

class PaletteFaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::console::UseConsoleBackend(&backend);
    // The saved palette lives outside the fixture, so one test's save would otherwise reach the
    // next.
    effects::ResetSavedPalette();
  }
  platform::pc::VgaDac& dac() { return platform::console::Dac(); }
  platform::console::MemoryBackend backend;
};

TEST_F(PaletteFaderTest, ScalesEachIntensityByLevelDiv63) {
  struct Case {
    std::uint8_t value, level, expected;
  };
  // The division drops the remainder: 42 * 32 / 63 is 21.33 and gives 21, and 1 * 62 / 63 gives 0.
  const Case cases[] = {{63, 32, 32}, {1, 32, 0}, {42, 32, 21}, {63, 63, 63}, {62, 63, 62},
                        {63, 0, 0},   {1, 62, 0}, {21, 1, 0},   {63, 1, 1}};
  for (const Case& c : cases) {
    dac().entries[9] = Rgb6{c.value, c.value, c.value};
    // Saved anew for each case, since the level scales the saved value.
    effects::SavePalette();
    effects::SetPaletteLevel(c.level);
    EXPECT_EQ(dac().entries[9], (Rgb6{c.expected, c.expected, c.expected}))
        << "value " << int(c.value) << " at level " << int(c.level);
  }
}

TEST_F(PaletteFaderTest, LevelsZeroAndFullTouchOnlyTheFirst64Entries) {
  // Green and blue are never zero here, so blackening shows even where i % 64 makes red 0.
  for (int i = 64; i < 256; ++i) dac().entries[i] = Rgb6{uint8_t(i % 64), 5, 7};
  const auto before = dac().entries;
  effects::SavePalette();

  effects::SetPaletteLevel(0);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(dac().entries[i], Rgb6{}) << "entry " << i;
  effects::SetPaletteLevel(63);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(dac().entries[i], before[i]) << "entry " << i;
}

TEST_F(PaletteFaderTest, BeforeAnySaveEveryLevelIsBlack) {
  effects::SetPaletteLevel(63);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(dac().entries[i], Rgb6{}) << "entry " << i;
}

TEST_F(PaletteFaderTest, FadesRunAll64LevelsInOrderWithAWaitAfterEach) {
  const Rgb6 white = dac().entries[63];
  effects::SavePalette();
  backend.keep_frames = true;

  effects::FadeOut(10);
  ASSERT_EQ(backend.frame_log.size(), 64u);
  ASSERT_EQ(backend.sleeps_ms, std::vector<unsigned>(64, 10));
  for (int step = 0; step < 64; ++step) {
    // Step 0 is level 63 and step 63 is level 0, so both ends get a frame.
    const auto level = static_cast<std::uint8_t>(63 - step);
    EXPECT_EQ(backend.frame_log[step].dac.entries[63].red, white.red * level / 63) << "step " << step;
  }
  EXPECT_EQ(dac().entries[63], Rgb6{});

  backend.frame_log.clear();
  effects::FadeIn(10);
  ASSERT_EQ(backend.frame_log.size(), 64u);
  EXPECT_EQ(backend.frame_log.front().dac.entries[63], Rgb6{});
  EXPECT_EQ(backend.frame_log.back().dac.entries[63], white);
  // Two fades of 64 waits at 10 ms each.
  EXPECT_EQ(backend.now_ms, 1280u);
}

TEST_F(PaletteFaderTest, AFadeLasts640MsHoweverMuchEachSleepOvershoots) {
  effects::SavePalette();
  for (const unsigned oversleep_ms : {0u, 1u, 4u}) {
    backend.oversleep_ms = oversleep_ms;
    backend.now_ms += 1000;  // apart from the fade before
    const std::uint64_t from_ms = backend.now_ms;
    effects::FadeIn(10);
    // Only the last sleep's overshoot is left over.
    EXPECT_GE(backend.now_ms - from_ms, 640u) << "oversleeping " << oversleep_ms << " ms";
    // Later waits must absorb earlier overshoot: at 4 ms a sleep, adding it up would give 64 * 14
    // = 896 ms instead of at most 644.
    EXPECT_LE(backend.now_ms - from_ms, 640u + oversleep_ms) << "oversleeping " << oversleep_ms << " ms";
  }
}

TEST_F(PaletteFaderTest, FadeOutStartsAtFullBrightnessEvenWhenDimmed) {
  effects::SavePalette();
  effects::SetPaletteLevel(10);
  backend.keep_frames = true;
  effects::FadeOut(1);
  EXPECT_EQ(backend.frame_log.front().dac.entries[63], (Rgb6{63, 63, 63}));
}

TEST_F(PaletteFaderTest, SavingADimmedPaletteMakesItTheReference) {
  effects::SavePalette();
  effects::SetPaletteLevel(32);
  // White is now saved as 32, so full level brings back 32 * 63 / 63 = 32, not 63.
  effects::SavePalette();
  effects::FadeOut(0);
  effects::FadeIn(0);
  EXPECT_EQ(dac().entries[63], (Rgb6{32, 32, 32}));
  EXPECT_EQ(dac().entries[7], (Rgb6{21, 21, 21}));
}

TEST_F(PaletteFaderTest, AWaitOfZeroNeitherSleepsNorPresents) {
  effects::SavePalette();
  effects::FadeOut(0);
  effects::FadeIn(0);
  EXPECT_TRUE(backend.sleeps_ms.empty());
  EXPECT_EQ(backend.frames, 0);
  // Even without waits the fade in runs through to the full level.
  EXPECT_EQ(dac().entries[63], (Rgb6{63, 63, 63}));
}

}  // namespace
