/*
 * Builds fixture issues in memory: StandardIssue lists the sections, with NumberedLines filling
 * the long one, and PackMagazine joins such a list into one string for the caller to write out.
 */
#include "tests/e2e/magazine_fixture.h"

namespace e2e {

std::string PackMagazine(const std::vector<Section>& sections) {
  std::string out = "Fixture issue for the end-to-end tests\r\n";
  for (const Section& s : sections) {
    out += s.key + "\r\n";
    for (const std::string& line : s.lines) out += line + "\r\n";
    // A section without lines still gets its key and this closing mark; an empty list leaves just
    // the heading line.
    out += "=End=\r\n";
  }
  return out;
}

std::vector<std::string> NumberedLines(const std::string& name, int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(name + " line " + std::to_string(i));
  return lines;
}

std::vector<Section> StandardIssue() {
  std::vector<Section> issue = {
      {"=Cover=", {"@X1ECOVER OF THE FIXTURE ISSUE", "press Enter"}},
      {"=Menu=", {"@X0BMENU SCREEN", "", "@X0Aarrows roll, Enter opens"}},
  };
  const char* keys[] = {
      "=Gallery=", "=Crew-News=", "=Funding=",  "=Sound=",    "=Guest=",    "=Prank=", "=Contest=",
      "=Pixel=",   "=Staff=",     "=Featured=", "=Letters1=", "=Letters2=", "=Rhyme="};
  // The one line repeats the key, so a test can tell which article opened.
  for (const char* key : keys) issue.push_back({key, {std::string("ARTICLE ") + key}});
  issue.push_back({"=Opener=", NumberedLines("Opener", 100)});
  return issue;
}

}  // namespace e2e
