// Where the bundled issue stands once installed, for the help text and the
// hint after a missing trimel.dat.
#pragma once

#include <string>
#include <string_view>

namespace trimel {

// The installed issue beside this program (bin/../share/trimel/...), where
// there is one; else where the configured installation puts it.
std::string InstalledIssuePath();

// The line that follows the report of a missing trimel.dat.
std::string MissingIssueHint(std::string_view installed_issue, bool installed);

}  // namespace trimel
