// A folder of issues as the shelf reads it: its magazine files (NAME.dat),
// each with what it says of itself, read from its first 64 KiB only. A
// file is listed when it is a regular file, or a link to one in the same
// folder; a FIFO, a device, a folder or a link out of the folder is passed
// over, and no file is opened in a way that could wait.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "content/shelf_list.h"

namespace trimel {

struct ShelfFolder {
  std::string path{};                         // as named on the command line
  std::vector<content::ShelfIssue> issues{};  // in the shelf's order
  std::size_t unlisted = 0;                   // magazine files beyond kMostIssues, by name
  std::string error{};                        // the folder itself cannot be read
};

// Whether folder is one the shelf opens: a folder without trimel.dat. A
// folder with trimel.dat is an issue as always.
bool IsShelfFolder(const std::string& folder);

ShelfFolder ReadShelfFolder(const std::string& folder);

// The issue's magazine file as the reader is to open it: its real path, when
// it is still one the shelf lists.
std::optional<std::string> ShelfIssuePath(const std::string& folder, const std::string& file_name);

}  // namespace trimel
