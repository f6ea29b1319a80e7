/*
 * Drives a VgaDac through its ports and checks both its starting palette and the port protocol. An
 * index goes out first, then data bytes follow three to an entry as red, green and blue, and the
 * index steps on by itself after each triple. Reading and writing keep separate positions. Each
 * test builds its own VgaDac, so no state carries over between them.
 */
#include "platform/pc/vga_dac.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::pc {
namespace {

TEST(VgaDacTest, DefaultPaletteIsTheTextModeOne) {
  const VgaDac dac;
  const std::vector<std::pair<int, Rgb6>> entries = {
      {0, {0, 0, 0}},     {1, {0, 0, 42}},    {2, {0, 42, 0}},    {3, {0, 42, 42}},   {4, {42, 0, 0}},
      {5, {42, 0, 42}},   {6, {42, 42, 0}},   {7, {42, 42, 42}},  {20, {42, 21, 0}},  {56, {21, 21, 21}},
      {57, {21, 21, 63}}, {58, {21, 63, 21}}, {59, {21, 63, 63}}, {60, {63, 21, 21}}, {61, {63, 21, 63}},
      {62, {63, 63, 21}}, {63, {63, 63, 63}}, {64, {0, 0, 0}},    {255, {0, 0, 0}},
  };
  for (const auto& [index, rgb] : entries)
    EXPECT_EQ(dac.entries[static_cast<std::size_t>(index)], rgb) << index;
  // The sixteen text colours through the attribute map: brown is entry 20.
  EXPECT_EQ(TextColour(dac, 6), (Rgb6{42, 21, 0}));
  // The bright colours do not sit at entries 8 to 15: the values expected here are those of
  // entries 56 and 63 in the list above.
  EXPECT_EQ(TextColour(dac, 8), (Rgb6{21, 21, 21}));
  EXPECT_EQ(TextColour(dac, 15), (Rgb6{63, 63, 63}));
}

TEST(VgaDacTest, WritesRunOnThroughSeveralEntries) {
  VgaDac dac;
  dac.Out(kDacWriteIndexPort, 10);
  for (int v : {1, 2, 3, 4, 5, 6, 7, 8, 9}) dac.Out(kDacDataPort, static_cast<std::uint8_t>(v));
  EXPECT_EQ(dac.entries[10], (Rgb6{1, 2, 3}));
  EXPECT_EQ(dac.entries[11], (Rgb6{4, 5, 6}));
  EXPECT_EQ(dac.entries[12], (Rgb6{7, 8, 9}));
  // Nine bytes fill entries 10 to 12, so the port reads back 13, the next entry to be written.
  EXPECT_EQ(dac.In(kDacWriteIndexPort), 13);
}

TEST(VgaDacTest, AnEntryChangesOnlyWithItsThirdByte) {
  VgaDac dac;
  const Rgb6 before = dac.entries[7];
  dac.Out(kDacWriteIndexPort, 7);
  dac.Out(kDacDataPort, 1);
  dac.Out(kDacDataPort, 2);
  EXPECT_EQ(dac.entries[7], before);
  dac.Out(kDacDataPort, 3);
  EXPECT_EQ(dac.entries[7], (Rgb6{1, 2, 3}));
  // Setting the index again starts a new triple.
  dac.Out(kDacWriteIndexPort, 7);
  // This lone first byte must be forgotten when the index is set again; if it were kept, the entry
  // would become {9, 4, 5}.
  dac.Out(kDacDataPort, 9);
  dac.Out(kDacWriteIndexPort, 7);
  for (int v : {4, 5, 6}) dac.Out(kDacDataPort, static_cast<std::uint8_t>(v));
  EXPECT_EQ(dac.entries[7], (Rgb6{4, 5, 6}));
}

TEST(VgaDacTest, ReadsRunOnThroughSeveralEntries) {
  VgaDac dac;
  dac.Out(kDacReadIndexPort, 56);
  std::vector<int> got;
  for (int i = 0; i < 6; ++i) got.push_back(dac.In(kDacDataPort));
  // Two whole entries in a row: 56 is {21, 21, 21} and 57 is {21, 21, 63}.
  EXPECT_EQ(got, (std::vector<int>{21, 21, 21, 21, 21, 63}));
}

TEST(VgaDacTest, ReadAndWriteIndexesUsedAlternately) {
  // As the palette fader does: save an entry, write a dimmer one, read on.
  VgaDac dac;
  dac.Out(kDacReadIndexPort, 1);
  EXPECT_EQ(dac.In(kDacDataPort), 0);
  EXPECT_EQ(dac.In(kDacDataPort), 0);
  EXPECT_EQ(dac.In(kDacDataPort), 42);
  dac.Out(kDacWriteIndexPort, 1);
  for (int v : {10, 11, 12}) dac.Out(kDacDataPort, static_cast<std::uint8_t>(v));
  // The read index went on to entry 2 on its own.
  EXPECT_EQ(dac.In(kDacDataPort), 0);
  EXPECT_EQ(dac.In(kDacDataPort), 42);
  EXPECT_EQ(dac.In(kDacDataPort), 0);
  // The write index went on to entry 2 as well.
  for (int v : {20, 21, 22}) dac.Out(kDacDataPort, static_cast<std::uint8_t>(v));
  EXPECT_EQ(dac.entries[1], (Rgb6{10, 11, 12}));
  EXPECT_EQ(dac.entries[2], (Rgb6{20, 21, 22}));
  dac.Out(kDacReadIndexPort, 1);
  EXPECT_EQ(dac.In(kDacDataPort), 10);
}

TEST(VgaDacTest, DataKeepsSixBitsAndTheIndexWraps) {
  VgaDac dac;
  dac.Out(kDacWriteIndexPort, 255);
  for (int v : {0xFF, 0x40, 0x7F, 1, 2, 3}) dac.Out(kDacDataPort, static_cast<std::uint8_t>(v));
  // Only the low six bits count: 0xFF gives 63, 0x40 gives 0 and 0x7F gives 63. After entry 255
  // the next triple lands in entry 0.
  EXPECT_EQ(dac.entries[255], (Rgb6{63, 0, 63}));
  EXPECT_EQ(dac.entries[0], (Rgb6{1, 2, 3}));
}

}  // namespace
}  // namespace platform::pc
