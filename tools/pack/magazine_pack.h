// The packer's conversion: section sources in UTF-8, one file a section,
// into the magazine file's bytes (CP437, CR LF line ends). Pure: the caller
// reads the sources and writes the result.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tools::pack {

// One section's source: where it came from (for messages and its key) and
// its text, UTF-8 with LF or CR LF line ends.
struct SectionSource {
  std::string path{};
  std::string text{};
};

// Why a source was refused, at a line and a column counted in characters
// from 1; 0 where the problem has no line or column of its own.
struct PackProblem {
  std::string path{};
  std::size_t line = 0;
  std::size_t column = 0;
  std::string message{};
};

// "path:line:column: message", leaving out a line or column that is 0.
std::string FormatProblem(const PackProblem& problem);

// The key of the section a file holds: its name without folder and
// extension between equals signs, "sections/Crew-News.txt" -> "=Crew-News=".
std::string SectionKeyFor(std::string_view path);

// One source line (no line end) turned into CP437 bytes, one a character,
// with every reason it cannot be (column from 1, message); a character that
// cannot be packed stands as "?" in bytes, so that the rest is still judged.
struct LineProblem {
  std::size_t column = 0;
  std::string message{};
};
struct ConvertedLine {
  std::string bytes{};
  std::vector<LineProblem> problems{};  // none: converted
};
ConvertedLine ConvertLine(std::string_view utf8);

struct PackResult {
  std::string magazine{};               // the file's bytes; empty when refused
  std::vector<PackProblem> problems{};  // every problem of every refused line
  std::vector<PackProblem> warnings{};  // what will show otherwise than it seems to mean
};

// Packs the sections in the order given: marker line, content lines, "=End=".
// A source whose name ends in ".ans" is ANSI art, imported first (see
// ansi_art.h); its SAUCE credits go in front of its marker line.
// Lines of every section but the menu screen are padded with spaces to 79
// visible characters, so that a shorter line scrolled over a longer one in
// the pager leaves nothing of it standing.
//
// A line @include "NAME" stands for the lines of the file NAME, found beside
// the source that names it, read through read (false and a reason when it
// cannot be); a picture (".ans") is imported. Problems name the included
// file's own lines. Without read, an include is refused.
//
// With screens_required, an issue without "=Cover=" or "=Menu=" is refused
// (the reader would show a black screen in its place); without, it is told
// as a warning, for a pack of a section or two to look at.
using SourceReader = std::function<bool(const std::string& path, std::string& bytes, std::string& error)>;
struct PackOptions {
  bool screens_required = false;
};
PackResult PackMagazine(const std::vector<SectionSource>& sources, const SourceReader& read = nullptr,
                        const PackOptions& options = {});

}  // namespace tools::pack
