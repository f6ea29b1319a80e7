#include "content/coded_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace content_test {
namespace {

// What the authoring tools read off a line: the colours of each shown
// character from the colours the line starts in, where each code stands and
// how long it is, and the background the line leaves behind. The renderer's
// cases in coded_text_test.cpp show the same rule on the screen.
TEST(ShowLineTest, GivesEachCharacterItsColoursAndEachCodeItsPlace) {
  struct Code {
    std::size_t index;
    std::size_t length;
    bool operator==(const Code&) const = default;
  };
  struct Case {
    const char* name;
    std::string line;
    std::string shown;
    std::vector<std::uint8_t> attributes;  // background * 16 + foreground of each shown character
    std::vector<Code> codes;
    std::uint8_t final_background;
  } cases[] = {
      {"no code: the start colours", "ab", "ab", {0x52, 0x52}, {}, 5},
      {"a code sets both colours", "a@X1Eb", "ab", {0x52, 0x1E}, {{1, 4}}, 1},
      {"9 as background keeps it", "@X9Cb", "b", {0x5C}, {{0, 4}}, 5},
      {"small letters select nothing", "@Xabb", "b", {0x52}, {{0, 4}}, 5},
      {"@ before anything but X is text with it", "@@X1E", "@@X1E", {0x52, 0x52, 0x52, 0x52, 0x52}, {}, 5},
      {"a pair, then a code", "@@@X1Ea", "@@a", {0x52, 0x52, 0x1E}, {{2, 4}}, 1},
      {"a last @ is text", "a@", "a@", {0x52, 0x52}, {}, 5},
      {"a code cut after its background", "a@X3", "a", {0x52}, {{1, 3}}, 3},
      {"a code cut after its X", "a@X", "a", {0x52}, {{1, 2}}, 5},
      {"a code's characters never start a code", "@X@X1E", "1E", {0x52, 0x52}, {{0, 4}}, 5},
  };
  for (const Case& c : cases) {
    const content::ShownLine shown = content::ShowLine(c.line, 2, 5);
    std::string text;
    std::vector<std::uint8_t> attributes;
    for (const content::ShownChar& ch : shown.chars) {
      text += static_cast<char>(ch.byte);
      attributes.push_back(static_cast<std::uint8_t>(ch.background * 16 + ch.foreground));
      EXPECT_EQ(c.line[ch.index], static_cast<char>(ch.byte)) << c.name << ": index of a shown character";
    }
    std::vector<Code> codes;
    for (const content::CodedPiece& code : shown.codes) codes.push_back({code.index, code.length});
    EXPECT_EQ(text, c.shown) << c.name;
    EXPECT_EQ(attributes, c.attributes) << c.name;
    EXPECT_EQ(codes, c.codes) << c.name;
    EXPECT_EQ(shown.final_background, c.final_background) << c.name;
  }
}

// What the packer and the art importer write is read back as the colours meant.
TEST(ColourCodeForTest, EveryPairReadsBackAsItsColours) {
  for (std::uint8_t background = 0; background < 8; ++background) {
    for (std::uint8_t foreground = 0; foreground < 16; ++foreground) {
      const std::string code = content::ColourCodeFor(background, foreground);
      const content::CodedPiece piece = content::CodedPieceAt(code, 0);
      EXPECT_TRUE(piece.is_code && piece.length == 4) << code;
      EXPECT_EQ(piece.background, background) << code;
      EXPECT_EQ(piece.foreground, foreground) << code;
    }
  }
}

}  // namespace
}  // namespace content_test
