// In a locale whose charset is not UTF-8 the reader writes that charset
// only: no byte of 0x80 and above reaches a terminal that would take the
// ones from 0x80 to 0x9F as controls, and the menu stands as it should.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "tests/e2e/reader.h"

namespace e2e {
namespace {

// The first byte from low to high in the bytes, as a message; empty for none.
std::string FirstByteBetween(const std::string& bytes, unsigned low, unsigned high) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < low || byte > high) continue;
    std::ostringstream message;
    message << "byte 0x" << std::hex << int{byte} << " at " << std::dec << i;
    return message.str();
  }
  return "";
}

// From the cover to the menu, and one step down it, the menu standing whole.
void WalkTheMenu(Reader& r) {
  ASSERT_TRUE(r.LeaveCoverToMenu());
  ASSERT_TRUE(r.WaitForMenu(4));
  EXPECT_EQ(r.MenuRows(), MenuRowsAround(4));
  r.term->Down();
  ASSERT_TRUE(r.WaitForMenu(5));
}

TEST(LocaleEndToEnd, TheCLocaleGetsSevenBitsAndAWholeMenu) {
  SessionOptions options;
  options.env = {{"LC_ALL", "C"}};
  Reader r(StandardIssue(), options);
  WalkTheMenu(r);
  EXPECT_EQ(FirstByteBetween(r.term->raw_output(), 0x80, 0xFF), "");
}

// Latin-1, made for the test with localedef: its own letters and signs go
// out as its bytes, the rest as DEC lines or ASCII, and never a byte from
// 0x80 to 0x9F, which an 8-bit terminal takes as a control.
TEST(LocaleEndToEnd, ALatin1LocaleGetsOnlyLatin1AndAWholeMenu) {
  TempDir locales;
  const std::string made = "localedef -i en_US -f ISO-8859-1 " + locales.File("en_US.ISO-8859-1") + " 2>&1";
  ASSERT_EQ(std::system(made.c_str()), 0) << made;
  SessionOptions options;
  options.env = {{"LOCPATH", locales.path()}, {"LC_ALL", "en_US.ISO-8859-1"}};
  options.utf8 = false;  // an 8-bit terminal
  std::vector<Section> issue = StandardIssue();
  for (Section& section : issue) {
    if (section.key == "=Cover=") section.lines.push_back("caf\x82 \xfa 1\xab");  // CP437: é, ·, ½
  }
  Reader r(issue, options);
  ASSERT_TRUE(r.WaitFor("caf"));
  EXPECT_NE(r.term->raw_output().find("caf\xe9 \xb7 1\xbd"), std::string::npos) << "in Latin-1's own bytes";
  WalkTheMenu(r);
  EXPECT_EQ(FirstByteBetween(r.term->raw_output(), 0x80, 0x9F), "");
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

namespace e2e {
namespace {

// The Linux console: the fades go through its palette, and every way out
// gives it back its own.
class LinuxConsoleEnd : public ::testing::TestWithParam<WayOut> {};

TEST_P(LinuxConsoleEnd, ThePaletteFadesAndComesBack) {
  SessionOptions options;
  options.env = {{"TERM", "linux"}};
  options.unset_env = {"COLORTERM"};
  Reader r(StandardIssue(), options);
  ASSERT_TRUE(r.LeaveCoverToMenu());
  const std::string& bytes = r.term->raw_output();
  // A fade in: palette entry 7, light grey, set at least once per level.
  EXPECT_GE(Occurrences(bytes, "\x1b]P7"), 63u * 2) << "two fades in, one out, each of about 64 levels";
  EXPECT_FALSE(std::regex_search(bytes, std::regex("\x1b\\[([0-9]+;)*9[0-7](;[0-9]+)*m")))
      << "no SGR 90-97 for the console: it takes them as a bold that stays";
  EndBy(*r.term, GetParam());
  EXPECT_EQ(r.term->WaitExit(), GetParam().exit_status);
  const std::size_t reset = bytes.rfind("\x1b]R");
  ASSERT_NE(reset, std::string::npos) << "the console's palette back";
  EXPECT_GT(reset, bytes.rfind("\x1b]P")) << "after the last entry set";
}

INSTANTIATE_TEST_SUITE_P(Ways, LinuxConsoleEnd,
                         ::testing::Values(WayOut{"CtrlC", 0, 255},
                                           WayOut{"Terminate", SIGTERM, 128 + SIGTERM},
                                           WayOut{"User1", SIGUSR1, 128 + SIGUSR1}),
                         [](const auto& way) { return std::string(way.param.name); });

}  // namespace
}  // namespace e2e
