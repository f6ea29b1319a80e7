// The magazine file and the extraction of one section into the temporary
// section file.
#pragma once

#include <string_view>

#include "content/magazine_file.h"
#include "reader/text_file.h"

namespace reader {

using content::kEndLine;
using content::kMagazineFileName;
using content::kTempSectionFileName;

// Magazine content's state: its two file handles and the line being copied.
struct MagazineState {
  TextFile MagazineFile{};     // open for reading from ExtractSection until CloseSectionFiles
  TextFile TempSectionFile{};  // open for writing likewise
  Line SectionLine{};          // the line last read from the magazine file
  bool SectionDone = false;    // the end line of the section has been read
};

// The one state of the run; the operations below work on it.
MagazineState& Magazine();

// Copies the content of the section whose marker line equals key into the
// temporary file. Returns with both files still open. When the text of the
// magazine file ends first (no such key, no end line), the temporary file
// holds what was copied up to there.
void ExtractSection(std::string_view key);

// Writes out what the extraction left in the temporary file's buffer, so
// that a handle of its own reads all of it; a failure is fatal at site.
void FlushTempSectionFile(std::string_view site);
// Closes the temporary file, then the magazine file; a failure is fatal at site.
void CloseSectionFiles(std::string_view site);

// At the end of the run: opens the temporary file for reading, which makes a
// vanished one a fatal error, closes it again so that no handle outlives
// it, and deletes it; a failure is fatal at site.
void DeleteTempSectionFile(std::string_view site);

}  // namespace reader
