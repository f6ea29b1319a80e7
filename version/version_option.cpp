/*
 * Builds a program's version line and prints it when the command line asks for that alone.
 */
#include "version/version_option.h"

#include <iostream>

#include "version/git_revision.h"
#include "version/project_version.h"

namespace version {

std::string VersionLine(std::string_view program) {
  std::string line = std::string(program) + " " + std::string(kProjectVersion);
  // With an empty revision the line ends after the version, without empty parentheses.
  if (!kGitRevision.empty()) line += " (git " + std::string(kGitRevision) + ")";
  return line;
}

bool AnswerVersion(int argc, char** argv, std::string_view program) {
  // argc counts the program name too; testing it first keeps argv[1] from being read when absent.
  if (argc != 2 || (std::string_view(argv[1]) != "--version" && std::string_view(argv[1]) != "-V"))
    return false;
  std::cout << VersionLine(program) << "\n";
  return true;
}

}  // namespace version
