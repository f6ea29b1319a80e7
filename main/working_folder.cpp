#include "main/working_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "content/magazine_file.h"
#include "platform/console/signals_held.h"

namespace trimel {
namespace {

// Written once before the folder is entered, read by RemoveWorkingFolder,
// which may run in a signal handler: plain bytes, no allocation there.
struct WorkingFolder {
  char path[PATH_MAX] = {};
  int fd = -1;  // the folder itself, so that its entries go by name inside it
  volatile std::sig_atomic_t present = 0;
};

WorkingFolder folder;

// Every signal waits while the folder is made and noted, or removed: a
// handler that came in between would find nothing noted, or the removal
// begun, and end the program with the folder still there.
using platform::console::SignalsHeld;

std::string Reason(const std::string& name, int error_number) {
  return "'" + name + "': " + std::strerror(error_number);
}

void OnSignalBeforeTheConsole(int signal_number) {
  RemoveWorkingFolder();
  signal(signal_number, SIG_DFL);
  raise(signal_number);  // delivered as the handler returns: the signal's own end
}

bool IsFolder(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

IssueFile LocateIssue(const std::string& issue) {
  IssueFile found;
  std::string file = issue;
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) return {{}, "cannot read the issue " + Reason(issue, errno)};
  if (S_ISDIR(info.st_mode)) {
    file += "/";
    file += content::kMagazineFileName;
    if (stat(file.c_str(), &info) != 0) {
      if (errno == ENOENT) return {{}, "the folder '" + issue + "' holds no trimel.dat"};
      return {{}, "cannot read the issue " + Reason(file, errno)};
    }
  }
  // The reader reads the file from its top again and again: a pipe or a
  // device will not do.
  if (!S_ISREG(info.st_mode)) return {{}, "'" + file + "' is not a magazine file"};
  const int probe = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (probe < 0) return {{}, "cannot read the issue " + Reason(file, errno)};
  close(probe);
  char absolute[PATH_MAX];
  if (realpath(file.c_str(), absolute) == nullptr)
    return {{}, "cannot read the issue " + Reason(file, errno)};
  found.path = absolute;
  return found;
}

std::string WorkingFolderBase(EnvironmentLookup lookup) {
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* value = lookup(name);
    if (value != nullptr && value[0] == '/' && IsFolder(value)) return value;
  }
  return "/tmp";
}

std::string EnterWorkingFolder(const std::string& base, const std::string& issue_path) {
  std::string name = base;
  if (name.empty() || name.back() != '/') name += '/';
  name += "trimel-XXXXXX";
  if (name.size() >= sizeof folder.path)
    return "cannot make a working folder in '" + base + "': name too long";
  int fd = -1;
  {
    const SignalsHeld held(SignalsHeld::All());
    // mkdtemp makes a new folder of its own, mode 0700, or fails: it never
    // takes over a folder or a link that stands there already.
    if (mkdtemp(name.data()) == nullptr) return "cannot make a working folder in " + Reason(base, errno);
    fd = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      const int error_number = errno;
      rmdir(name.c_str());
      return "cannot open the working folder " + Reason(name, error_number);
    }
    std::memcpy(folder.path, name.c_str(), name.size() + 1);
    folder.fd = fd;
    folder.present = 1;
  }
  // Whatever the umask: the owner alone, and able to write the section file.
  std::string failure;
  if (fchmod(fd, S_IRWXU) != 0) {
    failure = "cannot set the working folder's mode " + Reason(name, errno);
  } else if (symlinkat(issue_path.c_str(), fd, content::kMagazineFileName.data()) != 0) {
    failure = "cannot link the issue into " + Reason(name, errno);
  } else if (fchdir(fd) != 0) {
    failure = "cannot enter the working folder " + Reason(name, errno);
  }
  if (!failure.empty()) RemoveWorkingFolder();
  return failure;
}

void RemoveWorkingFolderOnSignals() {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction now {};
    sigaction(signal_number, nullptr, &now);
    if (now.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = &OnSignalBeforeTheConsole;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
}

std::string WorkingFolderPath() { return folder.present ? folder.path : ""; }

void RemoveWorkingFolder() {
  const SignalsHeld held(SignalsHeld::All());
  if (!folder.present) return;
  folder.present = 0;
  unlinkat(folder.fd, content::kMagazineFileName.data(), 0);
  unlinkat(folder.fd, content::kTempSectionFileName.data(), 0);
  close(folder.fd);
  folder.fd = -1;
  rmdir(folder.path);
}

}  // namespace trimel
