/*
 * Draws text with inline colour codes on the console, from a string, a file or a magazine section.
 * A section is first copied to the temporary file and then read back through a second handle, so
 * the copy must be flushed before drawing starts. Colours are set back after each line, so none
 * carries over to the next.
 */
#include "reader/coded_text.h"

#include "content/coded_line.h"
#include "platform/console/console.h"
#include "reader/magazine.h"
#include "reader/text_file.h"

namespace reader {

using content::CodedPiece;
using content::CodedPieceAt;
using content::kLineBackground;
using content::kLineForeground;

void RenderCodedLine(std::string_view line) {
  for (std::size_t i = 0; i < line.size();) {
    const CodedPiece piece = CodedPieceAt(line, i);
    if (piece.is_code) {
      if (piece.background) platform::console::SetBackground(*piece.background);
      if (piece.foreground) platform::console::SetForeground(*piece.foreground);
    } else {
      for (std::size_t k = i; k < i + piece.length; ++k)
        platform::console::WriteChar(static_cast<std::uint8_t>(line[k]));
    }
    // A piece must cover at least one byte, or the loop would stand still.
    i += piece.length;
  }
  platform::console::SetForeground(kLineForeground);
  platform::console::SetBackground(kLineBackground);
  platform::console::WriteLineEnd();
}

void RenderCodedFile(std::string_view file_name) {
  constexpr std::string_view kSite = "RenderCodedFile";
  // A handle of its own: the file may be open for writing elsewhere, and
  // what was flushed there is read here.
  TextFile file;
  Check(file.OpenRead(file_name), kSite, "opening", file_name);
  Line line;
  for (;;) {
    bool at_end = false;
    // ReadLine gives an empty line without failure at the end of the text, so only this test stops
    // the loop.
    Check(file.AtEnd(at_end), kSite, "reading", file_name);
    if (at_end) break;
    Check(file.ReadLine(line), kSite, "reading", file_name);
    RenderCodedLine(line);
  }
  Check(file.Close(), kSite, "closing", file_name);
}

void ShowMenuScreen(std::string_view key) {
  constexpr std::string_view kSite = "ShowMenuScreen";
  ExtractSection(key);
  FlushTempSectionFile(kSite);
  RenderCodedFile(kTempSectionFileName);
  CloseSectionFiles(kSite);
}

}  // namespace reader
