#include "music/synth/tune_facts.h"

#include <adplug/silentopl.h>

#include <memory>

#include "music/synth/hsc_format.h"
#include "music/synth/hsc_player.h"
#include "music/synth/memory_provider.h"
#include "music/synth/pc_timer.h"

namespace music::synth {
namespace {

// Longer than any pass can be: 50 orders of 64 rows at 16 ticks.
constexpr std::uint64_t kMostTicks = hsc::kMaxOrders * hsc::kRows * 16 + 1;

}  // namespace

TuneFacts ExamineTune(std::span<const std::uint8_t> module) {
  TuneFacts facts;
  CSilentopl chip;
  auto player = std::make_unique<HscPlayer>(&chip);
  if (!player->load(kModuleName, MemoryFileProvider(module))) return facts;
  facts.loads = true;
  facts.patterns = static_cast<int>((module.size() - hsc::kHeaderBytes) / hsc::kPatternBytes);
  facts.orders = static_cast<int>(player->getorders());
  // The tick that reads the end marker plays order 0 again; the ticks before
  // it are one pass.
  unsigned order = player->getorder();
  unsigned row = player->getrow();
  while (facts.pass_ticks < kMostTicks && player->update()) {
    if (facts.pass_ticks == 0) facts.ticks_per_row = static_cast<int>(player->getspeed());
    ++facts.pass_ticks;
    // A tick that plays a row moves the position on.
    if (player->getorder() != order || player->getrow() != row) ++facts.rows;
    order = player->getorder();
    row = player->getrow();
  }
  facts.pass_seconds = static_cast<double>(facts.pass_ticks) / pc_timer::kTickHz;
  return facts;
}

}  // namespace music::synth
