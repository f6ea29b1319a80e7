// In a locale whose charset is not UTF-8 the reader writes that charset
// only: no byte of 0x80 and above reaches a terminal that would take the
// ones from 0x80 to 0x9F as controls, and the menu stands as it should.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/reader.h"

namespace e2e {
namespace {

TEST(LocaleEndToEnd, TheCLocaleGetsSevenBitsAndAWholeMenu) {
  SessionOptions options;
  options.env = {{"LC_ALL", "C"}};
  Reader r(StandardIssue(), options);
  ASSERT_TRUE(r.LeaveCoverToMenu());
  ASSERT_TRUE(r.WaitForMenu(4));
  EXPECT_EQ(r.MenuRows(), MenuRowsAround(4));
  r.term->Down();
  ASSERT_TRUE(r.WaitForMenu(5));
  const std::string& bytes = r.term->raw_output();
  const auto high =
      std::find_if(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  EXPECT_EQ(high, bytes.end()) << "byte 0x" << std::hex
                               << (high == bytes.end() ? 0 : int(static_cast<unsigned char>(*high))) << " at "
                               << std::dec << (high - bytes.begin());
}

TEST(LocaleEndToEnd, AUtf8LocaleKeepsTheGlyphs) {
  Reader r;  // the harness's own locale is C.UTF-8
  ASSERT_TRUE(r.LeaveCoverToMenu());
  ASSERT_TRUE(r.WaitForMenu(4));
  const std::string& bytes = r.term->raw_output();
  EXPECT_NE(bytes.find("\xe2\x96"), std::string::npos) << "block glyphs in UTF-8";
}

}  // namespace
}  // namespace e2e
