#include "version/version_option.h"

#include <iostream>

#include "version/project_version.h"

namespace version {

std::string VersionLine(std::string_view program) {
  return std::string(program) + " " + std::string(kProjectVersion);
}

bool AnswerVersion(int argc, char** argv, std::string_view program) {
  if (argc != 2 || std::string_view(argv[1]) != "--version") return false;
  std::cout << VersionLine(program) << "\n";
  return true;
}

}  // namespace version
