// ANSI art in: a picture saved by a text-mode art editor (CP437 bytes with
// escape sequences for colour and cursor moves, and usually a SAUCE record
// at the end) turned into section source lines with "@X" colour codes, the
// form the packer reads. Pure: bytes in, text and findings out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tools::pack {

// Something of the picture that the magazine cannot show as drawn, and the
// nearest choice the import made instead. Line and column count the
// picture's rows and cells from 1; 0 where the finding has no place.
struct ArtFinding {
  std::size_t line = 0;
  std::size_t column = 0;
  std::string message{};
};

// The SAUCE record's words, CP437 bytes with the padding trimmed.
struct SauceInfo {
  bool present = false;
  std::string title{};
  std::string author{};
  std::string group{};
  std::vector<std::string> comments{};
  std::size_t width = 0;     // the picture's width in cells as the editor saved it; 0 unknown
  bool ice_colours = false;  // blink selects a bright background instead
};

struct ImportedArt {
  std::string text{};  // UTF-8 lines with "@X" codes, each ended by LF
  SauceInfo sauce{};
  std::vector<ArtFinding> findings{};  // in the order met
};

// With utf8 the picture is read as UTF-8 text, each character as its CP437
// byte; without, a picture that reads as UTF-8 is told so.
ImportedArt ImportAnsiArt(std::string_view bytes, bool utf8 = false);

// The lines the packer writes in front of the section's marker line, where
// the reader never looks: the picture's title, author, group and comments.
// CP437 bytes without line ends; none can be read as a marker line.
std::vector<std::string> SauceCommentLines(const SauceInfo& sauce);

}  // namespace tools::pack
