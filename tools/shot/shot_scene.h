// What the reader shows at one of its key waits, as a picture: the cover,
// the menu screen with the bar on an entry, or a section's pager window at
// a top line, at any palette level.
#pragma once

#include <string>

#include "platform/pc/rasterizer.h"

namespace tools::shot {

struct Scene {
  enum class Kind { kCover, kMenu, kArticle };
  Kind kind = Kind::kCover;
  std::string section_key = "=Cover=";  // kArticle: the section shown
  int selection = 0;         // kMenu: the entry under the bar, from 1; 0 where the reader starts it
  int top_line = 0;          // kCover, kArticle: lines above the window
  int level = 63;            // palette level, 0 black to 63 full
  bool cursor_shown = true;  // the blinking cursor in its shown phase
};

struct SceneResult {
  bool ok = false;
  std::string error{};  // the reader's run-time error report when not ok
  platform::pc::Picture picture{};
};

// Renders the scene from the magazine file at magazine_path. The reader's
// temporary section file is written in a private folder, never beside the
// magazine file.
SceneResult RenderScene(const Scene& scene, const std::string& magazine_path);

}  // namespace tools::shot
