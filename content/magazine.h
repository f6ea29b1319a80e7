// The magazine file and the extraction of one section into the temporary
// section file.
#pragma once

#include <string_view>

#include "content/text_file.h"

namespace content {

inline constexpr std::string_view kMagazineFileName = "trimel.dat";
inline constexpr std::string_view kTempSectionFileName = "$$$$$$$$.$$$";
inline constexpr std::string_view kEndLine = "=End=";

// Module state of the extraction; see ExtractSection.
extern TextFile MagazineFile;     // open for reading from ExtractSection until its caller closes it
extern TextFile TempSectionFile;  // open for writing likewise
extern Line SectionLine;          // the line last read from the magazine file
extern bool SectionDone;          // the end line of the section has been read

// Copies the content of the section whose marker line equals key into the
// temporary file. Returns with both files still open. When the text of the
// magazine file ends first (no such key, no end line), the temporary file
// holds what was copied up to there.
void ExtractSection(std::string_view key);

}  // namespace content
