// The bundled issue, as packed by the build, read through the real reader in
// a real terminal: an entry opens its article and comes back to the same
// menu. Every entry in turn is the program tests' sweep, on the virtual clock
// (tests/main/program_test.cpp).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/coded_line.h"
#include "content/menu_table.h"
#include "platform/pc/cp437.h"
#include "tests/e2e/reader.h"

namespace e2e {
namespace {

// The name of an entry's section: "<name>" for the key "=<name>=".
std::string SourceOf(int entry) {
  const std::string_view key = content::MenuTable[static_cast<std::size_t>(entry - 1)].section_key;
  return std::string(key.substr(1, key.size() - 2));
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
    line += platform::pc::Cp437Utf8(static_cast<std::uint8_t>(c));
  return Shown(line);
}

std::string ScreenLine(const TerminalSession& term, int row) { return Shown(term.RowText(row)); }

// Gallery Notes, entry 1: the section with the most pictures, twelve steps
// round the ring from entry 4.
TEST(BundledIssue, AnEntryOpensItsArticleAndComesBackToTheSameMenu) {
  const int entry = 1;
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
  for (int row = 1; row <= 24; ++row)
    EXPECT_EQ(ScreenLine(*r.term, row), SourceLine(section, row)) << "row " << row;

  r.term->Escape();
  ASSERT_TRUE(r.WaitForMenu(entry)) << section << ": back on the same entry";
  EXPECT_EQ(r.term->RowText(1), menu_row_1);
}

}  // namespace
}  // namespace e2e
