/*
 * Keeps 256 colour registers behind three byte ports. Reads and writes each have their own index
 * and component counter, so reading entries back does not disturb a colour being written. Three
 * data bytes make one entry and the index then moves on, so a whole palette passes after a single
 * index write.
 */
#include "platform/pc/vga_dac.h"

namespace platform::pc {

std::array<Rgb6, 256> VgaDac::DefaultPalette() {
  // EGA colour number bits: 0 blue, 1 green, 2 red at 2/3 intensity, 3-5 the
  // same at 1/3 intensity.
  std::array<Rgb6, 256> palette{};
  for (int i = 0; i < 64; ++i) {
    auto level = [i](int high_bit, int low_bit) {
      return static_cast<std::uint8_t>(((i >> high_bit) & 1) * 42 + ((i >> low_bit) & 1) * 21);
    };
    // Text colour 6 shows entry 20, binary 010100: bit 2 gives red 42, bit 4 green 21, blue stays
    // 0, which is brown.
    palette[static_cast<std::size_t>(i)] = Rgb6{level(2, 5), level(1, 4), level(0, 3)};
  }
  return palette;
}

void VgaDac::Out(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case kDacReadIndexPort:
      read_index = value;
      read_component = 0;
      break;
    case kDacWriteIndexPort:
      write_index = value;
      // Drops a half-sent colour: the next data byte is red again.
      write_component = 0;
      break;
    case kDacDataPort: {
      const auto v = static_cast<std::uint8_t>(value & 0x3F);
      if (write_component == 0) write_latch.red = v;
      if (write_component == 1) write_latch.green = v;
      if (write_component == 2) {
        write_latch.blue = v;
        entries[write_index] = write_latch;
        ++write_index;  // wraps at 256 like the chip's 8-bit index
        write_component = 0;
      } else {
        ++write_component;
      }
      break;
    }
    default:
      break;
  }
}

std::uint8_t VgaDac::In(std::uint16_t port) {
  switch (port) {
    case kDacWriteIndexPort:
      return write_index;
    case kDacDataPort: {
      const Rgb6& e = entries[read_index];
      const std::uint8_t v = read_component == 0 ? e.red : read_component == 1 ? e.green : e.blue;
      // The 8-bit index goes from 255 back to 0.
      if (++read_component == 3) {
        read_component = 0;
        ++read_index;
      }
      return v;
    }
    default:
      return 0xFF;  // an unconnected port reads as all ones
  }
}

}  // namespace platform::pc
