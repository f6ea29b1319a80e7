// The five compiled-in tunes: their shapes, and that the player takes them.
#include <adplug/hsc.h>
#include <adplug/silentopl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "music/player/compiled_tunes.h"
#include "music/player/music_player.h"
#include "music/synth/hsc_format.h"
#include "music/synth/memory_provider.h"
#include "tools/tune_compiler/tune_compiler.h"

namespace music::player {
namespace {

// The shapes the tunes keep whatever their notes: stored patterns and the
// length of the order list, tune by tune.
struct Shape {
  int patterns;
  int orders;
};
constexpr Shape kShapes[] = {{9, 19}, {3, 5}, {15, 34}, {7, 14}, {5, 11}};
constexpr std::size_t kTunes = std::size(kShapes);

// The order list up to its end marker.
std::vector<int> OrderList(Module module) {
  std::vector<int> orders;
  for (std::size_t i = 0; i < synth::hsc::kOrderListBytes; ++i) {
    const std::uint8_t entry = module[synth::hsc::kOrderListOffset + i];
    if (entry == synth::hsc::kOrderEnd) break;
    orders.push_back(entry);
  }
  return orders;
}

std::unique_ptr<ChscPlayer> LoadedPlayer(Copl& chip, Module module,
                                         const std::string& name = synth::kModuleName) {
  auto player = std::make_unique<ChscPlayer>(&chip);
  if (!player->load(name, synth::MemoryFileProvider(module))) return nullptr;
  return player;
}

TEST(MusicModules, HaveTheirShapes) {
  ASSERT_EQ(MusicModules().size(), kTunes);
  for (std::size_t i = 0; i < kTunes; ++i) {
    const Module module = MusicModules()[i];
    const Shape& shape = kShapes[i];
    EXPECT_EQ(module.size(), synth::hsc::ModuleBytes(static_cast<std::size_t>(shape.patterns)))
        << "tune " << i;
    const std::vector<int> orders = OrderList(module);
    EXPECT_EQ(static_cast<int>(orders.size()), shape.orders) << "tune " << i;
    // Only pattern numbers: no jumps, and none that the loader would end the list at.
    for (int entry : orders) EXPECT_LT(entry, shape.patterns) << "tune " << i;
    // After the end marker the list holds only end markers.
    for (std::size_t at = orders.size(); at < synth::hsc::kOrderListBytes; ++at) {
      EXPECT_EQ(module[synth::hsc::kOrderListOffset + at], synth::hsc::kOrderEnd)
          << "tune " << i << " order byte " << at;
    }
  }
}

TEST(MusicModules, TuneZeroPlaysPatternsZeroToSevenAndStoresEight) {
  const std::vector<int> orders = OrderList(MusicModules()[0]);
  const std::set<int> used(orders.begin(), orders.end());
  EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// The modules are the compiled bytes themselves, in the table's order, not
// copies of them.
TEST(MusicModules, AreTheCompiledTunesInOrderNotCopies) {
  ASSERT_EQ(MusicModules().size(), CompiledTunes().size());
  std::set<std::string_view> titles;
  for (std::size_t i = 0; i < CompiledTunes().size(); ++i) {
    EXPECT_EQ(MusicModules()[i].data(), CompiledTunes()[i].bytes.data()) << "tune " << i;
    EXPECT_EQ(MusicModules()[i].size(), CompiledTunes()[i].bytes.size()) << "tune " << i;
    titles.insert(CompiledTunes()[i].title);
  }
  EXPECT_EQ(titles.size(), CompiledTunes().size()) << "every tune has its own title";
}

TEST(MusicModules, AreTheTuneTextsCompiled) {
  const char* const kTexts[] = {
      "0-pixel-parade.txt", "1-night-shift.txt",    "2-sector-funk.txt",
      "3-paper-waltz.txt",  "4-carrier-detect.txt",
  };
  ASSERT_EQ(MusicModules().size(), std::size(kTexts));
  for (std::size_t i = 0; i < std::size(kTexts); ++i) {
    std::ifstream in(std::string(TRIMEL_SOURCE_DIR) + "/music/tunes/" + kTexts[i]);
    ASSERT_TRUE(in) << kTexts[i];
    std::ostringstream text;
    text << in.rdbuf();
    const tools::tune_compiler::CompiledTune tune = tools::tune_compiler::CompileTune(text.str());
    ASSERT_TRUE(tune.ok()) << kTexts[i];
    const Module module = MusicModules()[i];
    EXPECT_TRUE(std::equal(tune.bytes.begin(), tune.bytes.end(), module.begin(), module.end())) << kTexts[i];
  }
}

TEST(MusicModules, EachLoadsInThePlayerWithItsOrderListWhole) {
  ASSERT_EQ(MusicModules().size(), kTunes);
  for (std::size_t i = 0; i < kTunes; ++i) {
    CSilentopl chip;
    const std::unique_ptr<ChscPlayer> player = LoadedPlayer(chip, MusicModules()[i]);
    ASSERT_NE(player, nullptr) << "tune " << i;
    EXPECT_EQ(static_cast<int>(player->getorders()), kShapes[i].orders) << "tune " << i;
    EXPECT_EQ(player->getorder(), 0u);
    EXPECT_EQ(player->getrow(), 0u);
  }
}

// What the player writes to the chip, by register.
class RecordingChip : public Copl {
 public:
  void write(int reg, int val) override { registers[reg] = val; }
  void init() override { registers.clear(); }
  std::map<int, int> registers{};
};

TEST(MusicModules, TheChipGetsTheKeyScalingTheTextAsksFor) {
  // Instrument 0 on channel 0: modulator level at 0x40, carrier at 0x43.
  const tools::tune_compiler::CompiledTune tune = tools::tune_compiler::CompileTune(
      "title \"KSL\"\ninstrument 0\n  modulator ksl=3 tl=20\n  carrier ksl=6 tl=5\n"
      "instrument 1\n  modulator ksl=1.5 tl=7\n  carrier ksl=0 tl=9\norder 0\npattern 0\n");
  ASSERT_TRUE(tune.ok());
  RecordingChip chip;
  ASSERT_NE(LoadedPlayer(chip, tune.bytes), nullptr);
  EXPECT_EQ(chip.registers[0x40], 0x40 | 20);  // 3 dB/oct is the chip's 01
  EXPECT_EQ(chip.registers[0x43], 0xC0 | 5);   // 6 dB/oct is 11
  EXPECT_EQ(chip.registers[0x41], 0x80 | 7);   // 1.5 dB/oct is 10
  EXPECT_EQ(chip.registers[0x44], 9);
}

TEST(MemoryFileProvider, HandsThePlayerTheBytesUnderAnHscName) {
  std::vector<std::uint8_t> smallest(synth::hsc::ModuleBytes(1), 0);
  smallest[synth::hsc::kOrderListOffset] = 0;
  smallest[synth::hsc::kOrderListOffset + 1] = synth::hsc::kOrderEnd;
  CSilentopl chip;
  EXPECT_NE(LoadedPlayer(chip, smallest), nullptr) << "the stream's size is the buffer's";
  EXPECT_NE(LoadedPlayer(chip, smallest, "TUNE.HSC"), nullptr);
  EXPECT_EQ(LoadedPlayer(chip, smallest, "tune.bin"), nullptr);
  const std::vector<std::uint8_t> short_by_one(smallest.begin(), smallest.end() - 1);
  EXPECT_EQ(LoadedPlayer(chip, short_by_one), nullptr);
  synth::MemoryFileProvider(smallest).close(nullptr);  // the player closes a failed open too
}

}  // namespace
}  // namespace music::player
