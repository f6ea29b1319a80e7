#include "effects/palette_fader.h"

#include "platform/console/console.h"

namespace effects {
namespace {

Palette saved_palette{};

// DAC read: index to 3C7h, then red, green, blue from 3C9h.
platform::pc::Rgb6 ReadDacEntry(std::uint8_t index) {
  platform::console::PortOut(platform::pc::kDacReadIndexPort, index);
  platform::pc::Rgb6 e;
  e.red = platform::console::PortIn(platform::pc::kDacDataPort);
  e.green = platform::console::PortIn(platform::pc::kDacDataPort);
  e.blue = platform::console::PortIn(platform::pc::kDacDataPort);
  return e;
}

// DAC write: index to 3C8h, then red, green, blue to 3C9h.
void WriteDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  platform::console::PortOut(platform::pc::kDacWriteIndexPort, index);
  platform::console::PortOut(platform::pc::kDacDataPort, red);
  platform::console::PortOut(platform::pc::kDacDataPort, green);
  platform::console::PortOut(platform::pc::kDacDataPort, blue);
}

// value x level div 63, as the 16-bit signed product it always fits in.
std::uint8_t Scale(std::uint8_t value, std::uint8_t level) {
  const auto product = static_cast<std::int16_t>(value * level);
  return static_cast<std::uint8_t>(product / 63);
}

}  // namespace

const Palette& SavedPalette() { return saved_palette; }

void SavePalette() {
  for (int i = 0; i < 64; ++i) saved_palette[i] = ReadDacEntry(static_cast<std::uint8_t>(i));
}

void SetPaletteLevel(std::uint8_t level) {
  for (int i = 0; i < 64; ++i) {
    const platform::pc::Rgb6& e = saved_palette[i];
    WriteDacEntry(static_cast<std::uint8_t>(i), Scale(e.red, level), Scale(e.green, level),
                  Scale(e.blue, level));
  }
}

void FadeOut(std::uint8_t wait_ms) {
  for (int level = 63; level >= 0; --level) {
    SetPaletteLevel(static_cast<std::uint8_t>(level));
    platform::console::WaitMs(wait_ms);
  }
}

void FadeIn(std::uint8_t wait_ms) {
  for (int level = 0; level <= 63; ++level) {
    SetPaletteLevel(static_cast<std::uint8_t>(level));
    platform::console::WaitMs(wait_ms);
  }
}

void ResetSavedPalette() { saved_palette = {}; }

}  // namespace effects
