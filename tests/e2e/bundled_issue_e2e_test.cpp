// The bundled issue, as packed by the build, read through the real reader:
// every menu entry opens its article and comes back to the same menu.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "content/coded_line.h"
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
  for (const content::ShownChar& ch : content::ShowLine(line).chars) out += static_cast<char>(ch.byte);
  return out.substr(0, out.find_last_not_of(' ') + 1);
}

std::string SourceLine(const std::string& section, int n) {
  std::istringstream in(ReadFile(std::string(TRIMEL_SOURCE_DIR) + "/magazine/sections/" + section + ".txt"));
  std::string line;
  for (int i = 0; i < n && std::getline(in, line); ++i) {
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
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
