#include "reader/magazine.h"

namespace reader {
namespace {

MagazineState TheMagazine;

constexpr std::string_view kSite = "ExtractSection";

// The next line of the magazine file into SectionLine; false at the end of
// its text, where a missing key or end line leaves the search or the copy.
bool ReadSectionLine(MagazineState& m) {
  bool at_end = false;
  Check(m.MagazineFile.AtEnd(at_end), kSite, "reading", kMagazineFileName);
  if (at_end) return false;
  Check(m.MagazineFile.ReadLine(m.SectionLine), kSite, "reading", kMagazineFileName);
  return true;
}

}  // namespace

MagazineState& Magazine() { return TheMagazine; }

void ExtractSection(std::string_view key) {
  MagazineState& m = TheMagazine;
  Check(m.MagazineFile.OpenRead(kMagazineFileName), kSite, "opening", kMagazineFileName);
  Check(m.TempSectionFile.Create(kTempSectionFileName, &m.MagazineFile), kSite, "creating",
        kTempSectionFileName);
  // The marker line: only an exact match of the whole line, the first one.
  do {
    if (!ReadSectionLine(m)) return;
  } while (m.SectionLine != key);
  m.SectionDone = false;
  while (!m.SectionDone) {
    if (!ReadSectionLine(m)) return;
    if (m.SectionLine == kEndLine) {
      m.SectionDone = true;
    } else {
      Check(m.TempSectionFile.WriteLine(m.SectionLine), kSite, "writing", kTempSectionFileName);
    }
  }
}

void FlushTempSectionFile(std::string_view site) {
  Check(TheMagazine.TempSectionFile.Flush(), site, "flushing", kTempSectionFileName);
}

void CloseSectionFiles(std::string_view site) {
  Check(TheMagazine.TempSectionFile.Close(), site, "closing", kTempSectionFileName);
  Check(TheMagazine.MagazineFile.Close(), site, "closing", kMagazineFileName);
}

void DeleteTempSectionFile(std::string_view site) {
  Check(TheMagazine.TempSectionFile.OpenRead(kTempSectionFileName), site, "opening", kTempSectionFileName);
  Check(TheMagazine.TempSectionFile.Close(), site, "closing", kTempSectionFileName);
  Check(DeleteFile(kTempSectionFileName), site, "deleting", kTempSectionFileName);
}

}  // namespace reader
