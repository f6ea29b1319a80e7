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
  bool refuses = false;  // the picture cannot be packed as it is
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

// How the picture's characters are spelled. kGuess reads CP437 bytes, but a
// picture that is plainly UTF-8 art (every byte UTF-8, box or block
// characters among them) is read as UTF-8 and told so; one that reads as
// UTF-8 without being plainly art is refused, since either reading may be
// the wrong one, and the author names it to say which.
enum class ArtSpelling { kGuess, kCp437, kUtf8 };
ImportedArt ImportAnsiArt(std::string_view bytes, ArtSpelling spelling = ArtSpelling::kGuess);

// The lines the packer writes in front of the section's marker line, where
// the reader never looks: the picture's title, author, group and comments.
// CP437 bytes without line ends; none can be read as a marker line.
std::vector<std::string> SauceCommentLines(const SauceInfo& sauce);

}  // namespace tools::pack
