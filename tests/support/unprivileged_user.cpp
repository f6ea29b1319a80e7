/*
 * Lets a check run without root's exemption from file modes: InChild forks, the child gives up
 * root through DropTo, and the result returns as its exit status.
 */
#include "tests/support/unprivileged_user.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace unprivileged {
namespace {

constexpr uid_t kNobodyId = 65534;
constexpr int kCouldNotDrop = 255;

}  // namespace

User Nobody() {
  if (const passwd* entry = getpwnam("nobody")) return {entry->pw_uid, entry->pw_gid};
  return {kNobodyId, static_cast<gid_t>(kNobodyId)};
}

bool RunningAsRoot() { return geteuid() == 0; }

bool DropTo(const User& user) {
  if (!RunningAsRoot()) return true;
  if (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0) return false;
  // Trying to become root again must fail; success would mean the drop was not permanent.
  return setuid(0) != 0 && geteuid() == user.uid;
}

void HandTo(const std::string& path, const User& user) {
  // A failure shows here, or the check after it would fail for no clear reason.
  if (RunningAsRoot() && lchown(path.c_str(), user.uid, user.gid) != 0)
    std::perror(("lchown " + path).c_str());
}

int InChild(const User& user, const std::function<int()>& check) {
  const pid_t child = fork();
  if (child < 0) return -1;
  // _exit leaves out the exit handlers and stream flushing inherited from the parent, which would
  // otherwise run twice.
  if (child == 0) _exit(DropTo(user) ? check() & 0xFF : kCouldNotDrop);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    // A signal can interrupt the wait before the child has ended.
    if (errno != EINTR) return -1;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) == kCouldNotDrop) return -1;
  return WEXITSTATUS(status);
}

}  // namespace unprivileged
