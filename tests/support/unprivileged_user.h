// Cases that turn on the modes of files and folders. The superuser passes
// every mode check, so when the suite runs as root (as CI runs it) such a case
// runs in a child process that has given root up first.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace unprivileged {

struct User {
  uid_t uid;
  gid_t gid;
};

// The user "nobody", or 65534 where the system does not name it.
User Nobody();

bool RunningAsRoot();

// Gives up the supplementary groups, the group and the user, in that order
// (after the user no other step is allowed); for a child after fork. Nothing
// to give up when not root. False when a step fails or root comes back.
bool DropTo(const User& user);

// Makes user the owner of a file or folder (a link itself, not its target),
// so that its modes speak to that user as to an owner. Nothing when not root.
void HandTo(const std::string& path, const User& user);

// Runs check in a forked child, as user when this process is root, and
// gives its result as the child's exit status (0 to 254), or -1 when the
// child could not start, drop its privileges or end normally.
int InChild(const User& user, const std::function<int()>& check);

}  // namespace unprivileged
