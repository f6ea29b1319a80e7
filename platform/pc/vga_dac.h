// The emulated VGA DAC: 256 colour registers of 6-bit red, green, blue,
// reached through byte ports as on the real chip.
#pragma once

#include <array>
#include <cstdint>

namespace platform::pc {

inline constexpr std::uint16_t kDacReadIndexPort = 0x3C7;   // write: index to read from
inline constexpr std::uint16_t kDacWriteIndexPort = 0x3C8;  // write: index to write to
inline constexpr std::uint16_t kDacDataPort = 0x3C9;        // red, green, blue in turn

struct Rgb6 {
  std::uint8_t red = 0, green = 0, blue = 0;  // 0 to 63 each
  bool operator==(const Rgb6&) const = default;
};

// A colour as a picture shows it, 8 bits a channel.
struct Rgb8 {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb8&) const = default;
};

// A DAC value (6 bits a channel) at 8 bits a channel: v * 255 / 63.
constexpr Rgb8 ToRgb8(Rgb6 c) {
  auto widen = [](std::uint8_t v) { return static_cast<std::uint8_t>((v & 0x3F) * 255 / 63); };
  return Rgb8{widen(c.red), widen(c.green), widen(c.blue)};
}

struct VgaDac {
  std::array<Rgb6, 256> entries = DefaultPalette();
  std::uint8_t read_index = 0;   // entry the next data read comes from
  std::uint8_t write_index = 0;  // entry the next data write goes to
  int read_component = 0;        // 0 red, 1 green, 2 blue
  int write_component = 0;
  Rgb6 write_latch{};  // a write lands only with its third byte

  void Out(std::uint16_t port, std::uint8_t value);
  std::uint8_t In(std::uint16_t port);

  // The values a VGA BIOS loads for colour text mode: the 64 EGA colours in
  // entries 0 to 63, black above.
  static std::array<Rgb6, 256> DefaultPalette();
};

// The attribute controller's default map: text colour 0-15 to DAC entry.
inline constexpr std::array<std::uint8_t, 16> kAttributeMap = {0,  1,  2,  3,  4,  5,  20, 7,
                                                               56, 57, 58, 59, 60, 61, 62, 63};

// SGR numbers the eight colours red 1 and blue 4, the PC blue 1 and red 4
// (cyan and brown likewise): the same swap takes either order to the other.
constexpr int SwapSgrAndPcOrder(int colour) {
  constexpr std::array<std::uint8_t, 8> kSwap = {0, 4, 2, 6, 1, 5, 3, 7};
  return kSwap[static_cast<std::size_t>(colour & 7)];
}

// The entry of a terminal's sixteen-colour palette, in SGR's order (the
// bright ones from 8), that stands for a PC text colour 0 to 15.
constexpr int SgrPaletteEntry(int colour) { return (colour & 8) + SwapSgrAndPcOrder(colour); }

// The colour a text colour (0-15) shows with the DAC as it stands.
inline Rgb6 TextColour(const VgaDac& dac, int colour) { return dac.entries[kAttributeMap[colour & 15]]; }

}  // namespace platform::pc
