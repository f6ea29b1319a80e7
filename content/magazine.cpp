#include "content/magazine.h"

namespace content {

TextFile MagazineFile;
TextFile TempSectionFile;
Line SectionLine;
bool SectionDone = false;

namespace {

constexpr std::string_view kSite = "ExtractSection";

// The next line of the magazine file into SectionLine; false at the end of
// its text, where a missing key or end line leaves the search or the copy.
bool ReadSectionLine() {
  bool at_end = false;
  Check(MagazineFile.AtEnd(at_end), kSite, "reading", kMagazineFileName);
  if (at_end) return false;
  Check(MagazineFile.ReadLine(SectionLine), kSite, "reading", kMagazineFileName);
  return true;
}

}  // namespace

void ExtractSection(std::string_view key) {
  Check(MagazineFile.OpenRead(kMagazineFileName), kSite, "opening", kMagazineFileName);
  Check(TempSectionFile.Create(kTempSectionFileName, &MagazineFile), kSite, "creating", kTempSectionFileName);
  // The marker line: only an exact match of the whole line, the first one.
  do {
    if (!ReadSectionLine()) return;
  } while (SectionLine != key);
  SectionDone = false;
  while (!SectionDone) {
    if (!ReadSectionLine()) return;
    if (SectionLine == kEndLine) {
      SectionDone = true;
    } else {
      Check(TempSectionFile.WriteLine(SectionLine), kSite, "writing", kTempSectionFileName);
    }
  }
}

}  // namespace content
