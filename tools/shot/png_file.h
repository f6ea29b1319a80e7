// The picture as a PNG file, enlarged by a whole factor and, if asked, to
// the 4:3 shape a monitor gave the 720 x 400 mode.
#pragma once

#include <string>

#include "platform/pc/rasterizer.h"

namespace tools::shot {

struct PngShape {
  int scale = 1;                // each dot becomes scale x scale pixels
  bool monitor_aspect = false;  // 4:3: 720 x 540 at scale 1, rows repeated as a monitor stretches them
};

// Width and height of the file's image.
int PngWidth(const PngShape& shape);
int PngHeight(const PngShape& shape);

// Writes the file; false with the reason in error when it cannot.
bool WritePng(const std::string& path, const platform::pc::Picture& picture, const PngShape& shape,
              std::string& error);

}  // namespace tools::shot
