/*
 * Ties a temporary folder to an object's life: the constructor makes it, the destructor deletes
 * it.
 */
#include "tests/support/scratch_folder.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace scratch {

Folder::Folder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the final name into pattern's own characters.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), pattern);
  path_ = pattern;
}

Folder::~Folder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace scratch
