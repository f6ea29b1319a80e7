// The bundled issue, as packed by the build, read through the real reader:
// every menu entry opens its article and comes back to the same menu.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/coded_line.h"
#include "content/menu_table.h"
#include "tests/e2e/reader.h"

namespace e2e {
namespace {

// The source file of an entry's section: magazine/sections/<name>.txt for the key "=<name>=".
std::string SourceOf(int entry) {
  const std::string_view key = content::MenuTable[static_cast<std::size_t>(entry - 1)].section_key;
  return std::string(key.substr(1, key.size() - 2));
}

// The entries that open an article, numbered from 1.
std::vector<int> ArticleEntries() {
  std::vector<int> entries;
  for (std::size_t i = 0; i < content::MenuTable.size(); ++i) {
    if (!content::MenuTable[i].section_key.empty()) entries.push_back(static_cast<int>(i) + 1);
  }
  return entries;
}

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
  const std::string section = SourceOf(entry);
  Reader r(std::vector<Section>{}, {},
           [](const TempDir& dir) { dir.Write("trimel.dat", ReadFile(BuildPath("magazine/trimel.dat"))); });
  ASSERT_TRUE(r.WaitFor("Enter, Esc or Q goes on")) << "the cover";
  r.term->Enter();
  ASSERT_TRUE(r.WaitForMenu(4));
  for (int e = 4; e != entry; e = e % static_cast<int>(content::MenuTable.size()) + 1) r.term->Down();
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

INSTANTIATE_TEST_SUITE_P(EveryArticle, BundledIssue, ::testing::ValuesIn(ArticleEntries()),
                         [](const auto& param_info) {
                           std::string name = SourceOf(param_info.param);
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace e2e
