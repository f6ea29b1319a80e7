// The packer's watch mode: pack, then pack again whenever a file the last
// pack read is saved, until interrupted.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tools::pack {

// pack packs once and returns the files it read (sources and included
// files); sources are watched from before the first pack. Watches their
// folders with inotify, so that an editor's save by rename counts as much
// as a write in place. Returns only when watching fails, with the reason
// in error.
void WatchSources(const std::vector<std::string>& sources,
                  const std::function<std::vector<std::string>()>& pack, std::string& error);

}  // namespace tools::pack
