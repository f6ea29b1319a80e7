// The way back from a magazine file to sources an author can edit and pack
// again: one UTF-8 file a section, named after its key, the contents section
// as Contents.txt, the packer's padding taken off. Pure: bytes in, files and
// notes out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tools::pack {

struct UnpackedFile {
  std::string name{};  // "Cover.txt"; no folder part
  std::string text{};  // UTF-8, LF line ends
};

struct UnpackResult {
  std::vector<UnpackedFile> files{};  // in the order of the file's sections
  std::vector<std::string> notes{};   // what could not be kept as it was, one a line
};

// The sections as the reader lays them out (a line "=Name=" outside a
// section opens one, "=End=" closes it); lines outside sections, a second
// section of one key and text behind a Ctrl-Z are left out and noted.
UnpackResult UnpackMagazine(std::string_view bytes);

}  // namespace tools::pack
