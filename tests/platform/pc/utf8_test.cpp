/*
 * Checks the UTF-8 decoder and encoder on single sequences, on a round trip between them, and on a
 * mixed string walked code point by code point. The decoder has to keep two failures apart: a
 * sequence that more bytes could still complete, and one that nothing can mend.
 */
#include "platform/pc/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::pc::utf8 {
namespace {

TEST(Utf8Test, DecodesStrictlyAndTellsACutOffSequence) {
  struct Case {
    std::string bytes;
    char32_t code_point;
    std::size_t length;  // 0: none
    bool incomplete;
  };
  const Case cases[] = {
      {"A", U'A', 1, false},
      {"\xC3\xA9", U'\u00E9', 2, false},
      {"\xE2\x95\x94", U'\u2554', 3, false},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4, false},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, false},
      {"\xC3", 0, 0, true},               // a lead byte alone, more to come
      {"\xE2\x95", 0, 0, true},           // two of three
      {"\xF0\x9F\x98", 0, 0, true},       // three of four
      {"\xC0\xAF", 0, 0, false},          // overlong "/"
      {"\xE0\x80\xAF", 0, 0, false},      // overlong, three bytes
      {"\xF0\x80\x80\xAF", 0, 0, false},  // overlong, four bytes
      {"\xED\xA0\x80", 0, 0, false},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0, false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0, false},  // a lead byte that starts nothing
      {"\x80", 0, 0, false},              // a continuation byte first
      {"\xC3(", 0, 0, false},             // a continuation byte missing
      {"\xE2\x95(", 0, 0, false},
  };
  for (const Case& c : cases) {
    const Decoded d = DecodeFront(c.bytes);
    // PrintToString escapes the bytes, so a malformed sequence stays readable in the failure
    // message.
    EXPECT_EQ(d.length, c.length) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.incomplete, c.incomplete) << testing::PrintToString(c.bytes);
    // The rows with length 0 carry a code point only to fill the field; it is not compared.
    if (c.length != 0) {
      EXPECT_EQ(d.code_point, c.code_point) << testing::PrintToString(c.bytes);
    }
  }
}

TEST(Utf8Test, EncodesWhatItDecodes) {
  // Several of these sit where the encoded length changes: U+07FF is the last of two bytes, U+0800
  // the first of three, U+10000 the first of four.
  for (const char32_t c :
       {U'\0', U'~', U'\u00E9', U'\u07FF', U'\u0800', U'\u2554', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
    const std::string bytes = Encode(c);
    const Decoded d = DecodeFront(bytes);
    EXPECT_EQ(d.length, bytes.size()) << static_cast<unsigned>(c);
    EXPECT_EQ(d.code_point, c) << static_cast<unsigned>(c);
  }
  // Surrogates and values past U+10FFFF have no UTF-8 form, so both come out as U+FFFD.
  EXPECT_EQ(Encode(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(Encode(0x110000), "\xEF\xBF\xBD");
}

TEST(Utf8Test, EachMalformedByteStandsForOneReplacement) {
  std::vector<char32_t> seen;
  // FF gives one replacement, E2 95 broken off by 'z' gives two, and the E2 at the very end gives
  // one, although more bytes could have completed it.
  ForEachCodePoint("a\xC3\xA9\xFF\xE2\x95z\xE2", [&](char32_t c) { seen.push_back(c); });
  EXPECT_EQ(seen, (std::vector<char32_t>{U'a', U'\u00E9', U'\uFFFD', U'\uFFFD', U'\uFFFD', U'z', U'\uFFFD'}));
}

}  // namespace
}  // namespace platform::pc::utf8
