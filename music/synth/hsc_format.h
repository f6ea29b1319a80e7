// The HSC-Tracker module layout, as the player reads it: 128 instruments of
// 12 bytes, an order list of 51 bytes, then patterns of 64 rows x 9 channels
// x (note byte, effect byte).
#pragma once

#include <cstddef>
#include <cstdint>

namespace music::synth::hsc {

constexpr std::size_t kInstrumentCount = 128;
constexpr std::size_t kInstrumentBytes = 12;
constexpr std::size_t kOrderListOffset = kInstrumentCount * kInstrumentBytes;  // 1536
constexpr std::size_t kOrderListBytes = 51;
constexpr std::size_t kHeaderBytes = kOrderListOffset + kOrderListBytes;  // 1587
constexpr std::size_t kRows = 64;
constexpr std::size_t kChannels = 9;
constexpr std::size_t kCellBytes = 2;
constexpr std::size_t kPatternBytes = kRows * kChannels * kCellBytes;  // 1152
constexpr std::size_t kMaxPatterns = 50;
// The position wraps after order 49, so the 51st byte never plays.
constexpr std::size_t kMaxOrders = 50;

constexpr std::uint8_t kOrderEnd = 0xFF;
constexpr std::uint8_t kNoteNone = 0x00;
constexpr std::uint8_t kNoteOff = 0x7F;
constexpr std::uint8_t kInstrumentChange = 0x80;  // note byte flag; the effect byte names the instrument
constexpr int kNoteCount = 96;                    // note bytes 1..96: 8 octaves of 12

// Byte offsets inside one 12-byte instrument, in file order.
namespace instrument {
constexpr std::size_t kCarrierChar = 0;  // register 0x20: AM VIB EG KSR MULT
constexpr std::size_t kModulatorChar = 1;
constexpr std::size_t kCarrierLevel = 2;  // register 0x40: KSL TL
constexpr std::size_t kModulatorLevel = 3;
constexpr std::size_t kCarrierAttack = 4;  // register 0x60: AR DR
constexpr std::size_t kModulatorAttack = 5;
constexpr std::size_t kCarrierSustain = 6;  // register 0x80: SL RR
constexpr std::size_t kModulatorSustain = 7;
constexpr std::size_t kFeedback = 8;     // register 0xC0: feedback (bits 3-1), connection (bit 0)
constexpr std::size_t kCarrierWave = 9;  // register 0xE0
constexpr std::size_t kModulatorWave = 10;
constexpr std::size_t kFineTune = 11;  // high nibble, added to the F-number
}  // namespace instrument

constexpr std::size_t ModuleBytes(std::size_t patterns) { return kHeaderBytes + kPatternBytes * patterns; }

// Where a cell's note byte sits; its effect byte follows.
constexpr std::size_t CellOffset(std::size_t pattern, std::size_t row, std::size_t channel) {
  return kHeaderBytes + pattern * kPatternBytes + (row * kChannels + channel) * kCellBytes;
}

// The loader flips bit 7 of the level bytes when bit 6 is set, so a stored
// KSL of 01 plays as 11 and the other way round. The flip is its own inverse:
// applying it to the intended byte gives the byte to store.
constexpr std::uint8_t KslFlip(std::uint8_t level) {
  return static_cast<std::uint8_t>(level ^ ((level & 0x40) << 1));
}

}  // namespace music::synth::hsc
