// A folder of one test's own under the system's temporary folder, removed
// with all it holds when the test is done: the plain and the sanitized
// suites run side by side, with the same file names.
#pragma once

#include <filesystem>
#include <string>

namespace scratch {

class Folder {
 public:
  // Makes prefix-XXXXXX anew (mkdtemp); throws std::system_error when it
  // cannot, which fails the test that wanted it.
  explicit Folder(const std::string& prefix);
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace scratch
