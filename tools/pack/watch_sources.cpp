#include "tools/pack/watch_sources.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>

namespace tools::pack {
namespace {

constexpr std::uint32_t kSaved = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE;
// Editors save in bursts (write, rename, touch): one pack for the burst.
constexpr int kSettleMs = 100;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads the events waiting; true when one names a file of the pack.
bool ReadEvents(int fd, const std::map<int, std::string>& folders,
                const std::set<std::pair<std::string, std::string>>& files) {
  alignas(inotify_event) char buffer[8192];
  bool saved = false;
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return saved;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      const auto folder = folders.find(event->wd);
      if (folder != folders.end() && event->len > 0 && files.contains({folder->second, event->name}))
        saved = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

}  // namespace

void WatchSources(const std::vector<std::string>& sources,
                  const std::function<std::vector<std::string>()>& pack, std::string& error) {
  // One queue for the whole run, its watches set before each pack: a save
  // while packing is kept and packs again.
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return;
  }
  std::map<int, std::string> folders;
  std::set<std::pair<std::string, std::string>> files;
  auto watch = [&](const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      const std::string folder = FolderOf(path);
      const int wd = inotify_add_watch(fd, folder.c_str(), kSaved);
      if (wd < 0) {
        error = folder + ": " + std::strerror(errno);
        return false;
      }
      folders[wd] = folder;
      files.insert({folder, NameOf(path)});
    }
    return true;
  };
  if (!watch(sources)) {
    close(fd);
    return;
  }
  pollfd waiting{fd, POLLIN, 0};
  for (;;) {
    if (!watch(pack())) break;
    bool saved = false;
    while (!saved) {
      if (poll(&waiting, 1, -1) < 0 && errno != EINTR) {
        error = std::strerror(errno);
        close(fd);
        return;
      }
      saved = ReadEvents(fd, folders, files);
    }
    // Let the rest of the burst arrive, then pack once.
    while (poll(&waiting, 1, kSettleMs) > 0) ReadEvents(fd, folders, files);
  }
  close(fd);
}

}  // namespace tools::pack
