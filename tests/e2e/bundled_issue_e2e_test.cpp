// The bundled issue, as packed by the build, read through the real reader:
// every menu entry opens its article and comes back to the same menu.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/cp437.h"
#include "tests/e2e/reader.h"

namespace e2e {
namespace {

const char* kSources[] = {"Gallery", "Crew-News", "",         "Opener",   "Funding",
                          "Sound",   "Guest",     "Prank",    "Contest",  "Pixel",
                          "Staff",   "Featured",  "Letters1", "Letters2", "Rhyme"};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A source line as the screen shows it: colour codes taken out, blanks at the end dropped.
std::string Shown(const std::string& line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '@' && i + 1 < line.size() && line[i + 1] == 'X') {
      i += 3;
    } else if (line[i] == '@' && i + 1 < line.size()) {
      out += line.substr(i, 2);
      ++i;
    } else {
      out += line[i];
    }
  }
  return out.substr(0, out.find_last_not_of(' ') + 1);
}

// Line n of a section as packed by the build (its includes in place), in UTF-8.
std::string SourceLine(const std::string& section, int n) {
  const std::string magazine = ReadFile(BuildPath("magazine/trimel.dat"));
  const std::string marker = "=" + section + "=\r\n";
  std::size_t at = magazine.find(marker);
  if (at == std::string::npos) return "(no section " + section + ")";
  at += marker.size();
  for (int i = 1; i < n; ++i) at = magazine.find("\r\n", at) + 2;
  std::string line;
  for (char c : magazine.substr(at, magazine.find("\r\n", at) - at))
    line += platform::Cp437Utf8(static_cast<std::uint8_t>(c));
  return Shown(line);
}

std::string ScreenLine(const TerminalSession& term, int row) { return Shown(term.RowText(row)); }

class BundledIssue : public ::testing::TestWithParam<int> {};

TEST_P(BundledIssue, EntryOpensItsArticleAndComesBackToTheSameMenu) {
  const int entry = GetParam();
  const std::string section = kSources[entry - 1];
  Reader r(std::vector<Section>{}, {},
           [](const TempDir& dir) { dir.Write("trimel.dat", ReadFile(BuildPath("magazine/trimel.dat"))); });
  ASSERT_TRUE(r.WaitFor("Enter, Esc or Q goes on")) << "the cover";
  r.term->Enter();
  ASSERT_TRUE(r.WaitForMenu(4));
  for (int e = 4; e != entry; e = e % 15 + 1) r.term->Down();
  ASSERT_TRUE(r.WaitForMenu(entry));
  const std::string menu_row_1 = r.term->RowText(1);

  r.term->Enter();
  ASSERT_TRUE(r.term->WaitUntil([&] { return ScreenLine(*r.term, 3) == SourceLine(section, 3); }, 8000))
      << section << ": row 3 shows " << r.term->RowText(3);
  r.term->WaitQuiet(200);
  EXPECT_EQ(ScreenLine(*r.term, 1), SourceLine(section, 1)) << section;
  EXPECT_EQ(ScreenLine(*r.term, 24), SourceLine(section, 24)) << section;

  r.term->Escape();
  ASSERT_TRUE(r.WaitForMenu(entry)) << section << ": back on the same entry";
  EXPECT_EQ(r.term->RowText(1), menu_row_1);
}

INSTANTIATE_TEST_SUITE_P(EveryArticle, BundledIssue,
                         ::testing::Values(1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                         [](const auto& param_info) {
                           std::string name = kSources[param_info.param - 1];
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace e2e
