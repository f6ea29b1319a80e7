// Darkens and restores the whole screen at once by rewriting the first 64
// entries of the VGA DAC, without touching a character cell.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/vga_dac.h"

namespace effects {

// The reference colours: DAC entries 0 to 63 as last saved. Zero until then.
using Palette = std::array<platform::pc::Rgb6, 64>;
const Palette& SavedPalette();

void SavePalette();                        // DAC entries 0-63 become the reference
void SetPaletteLevel(std::uint8_t level);  // 0 black .. 63 the reference exactly
void FadeOut(std::uint8_t wait_ms);        // levels 63 down to 0, a wait after each
void FadeIn(std::uint8_t wait_ms);         // levels 0 up to 63, a wait after each

// For tests: forget the reference, as at program start.
void ResetSavedPalette();

}  // namespace effects
