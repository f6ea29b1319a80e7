// Many issues at one address: a shelf site of static files. The reader and
// its tunes once, under folder names that carry a hash of their content;
// each issue's own folder (its page, its magazine file, its cover as our
// rasterizer draws it); the shelf page, the search index and the feed; and
// every text file and the wasm compressed beside itself.
//
//   OUTDIR/index.html                 the shelf
//   OUTDIR/feed.xml, search.json      the feed, the search index
//   OUTDIR/_reader-HASH/              trimel.js, trimel.wasm, page.js, ... shelf.js
//   OUTDIR/_tunes-HASH/               the tunes' pieces
//   OUTDIR/NAME/                      index.html, trimel.dat, cover.png
#pragma once

#include <string>
#include <vector>

#include "tools/web/web_folder.h"

namespace tools::web {

struct ShelfRequest {
  std::string page_dir{};             // the built reader's page
  std::vector<std::string> issues{};  // magazine files, or folders holding trimel.dat
  std::string out_dir{};
  std::string title{};     // the shelf's
  std::string site_url{};  // the site's public address ending in "/", or empty
};

// Writes the site. Only into a new folder, an empty one or one that
// trimel-web wrote, and the same for each issue's folder; never through a
// link. Files are replaced each in one step, the shelf page last.
FolderResult WriteShelf(const ShelfRequest& request);

}  // namespace tools::web
