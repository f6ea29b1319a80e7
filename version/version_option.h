// The --version answer of the programs: one line, the program's name and the
// project's version, such as "trimel-pack 1.0.0", and the git revision when
// built from a checkout: "trimel-pack 1.0.0 (git 4c37bbf1a2)".
#pragma once

#include <string>
#include <string_view>

namespace version {

std::string VersionLine(std::string_view program);

// True when the only argument is --version (or -V, as the reader takes it);
// the line is then written to standard output and the program ends with
// status 0.
bool AnswerVersion(int argc, char** argv, std::string_view program);

}  // namespace version
