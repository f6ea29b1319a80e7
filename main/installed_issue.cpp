/*
 * Finds the bundled issue relative to the running program's own location, with the configured path
 * as the fallback, and words the hint that names it.
 */
#include "main/installed_issue.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace trimel {
namespace {

// Both set by the build from its installation folders.
constexpr std::string_view kIssueFromProgramFolder = TRIMEL_ISSUE_FROM_BINDIR;
constexpr std::string_view kConfiguredIssue = TRIMEL_INSTALLED_ISSUE;

}  // namespace

std::string InstalledIssuePath() {
  char program[PATH_MAX];
  // readlink adds no terminating null, so the string below is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length > 0) {
    std::string beside(program, static_cast<std::size_t>(length));
    beside.erase(beside.rfind('/') + 1);
    beside += kIssueFromProgramFolder;
    char resolved[PATH_MAX];
    // realpath fails when the path does not exist, and control then falls through to the
    // configured path.
    if (realpath(beside.c_str(), resolved) != nullptr) return resolved;
  }
  return std::string(kConfiguredIssue);
}

std::string MissingIssueHint(std::string_view installed_issue, bool installed) {
  std::string hint = "trimel: no trimel.dat here; name an issue: trimel FILE or FOLDER; ";
  hint += installed ? "the installed one: " : "make install puts one in ";
  hint += installed_issue;
  return hint;
}

}  // namespace trimel
