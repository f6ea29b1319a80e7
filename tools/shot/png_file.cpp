/*
 * Writes a picture as an 8-bit RGB PNG through libpng, one row at a time, so only a single
 * enlarged row is held in memory. WritePng takes the image size from PngWidth and PngHeight, and
 * SourceRow maps each image row back to a picture row by the same shape, so the three must agree.
 */
#include "tools/shot/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tools::shot {
namespace {

constexpr int kMonitorHeight = platform::pc::kPictureWidth * 3 / 4;  // 540

// The picture row that an image row shows.
int SourceRow(const PngShape& shape, int image_row) {
  const int row = image_row / shape.scale;
  // Rounds down, so the row stays inside the picture: at scale 2 the last image row, 1079, gives
  // 539, then 539 * 400 / 540 = 399.
  return shape.monitor_aspect ? row * platform::pc::kPictureHeight / kMonitorHeight : row;
}

}  // namespace

int PngWidth(const PngShape& shape) { return platform::pc::kPictureWidth * shape.scale; }

int PngHeight(const PngShape& shape) {
  return (shape.monitor_aspect ? kMonitorHeight : platform::pc::kPictureHeight) * shape.scale;
}

bool WritePng(const std::string& path, const platform::pc::Picture& picture, const PngShape& shape,
              std::string& error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  // Null here covers both failures, as info is not created without png.
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(file);
    error = "out of memory";
    return false;
  }
  const int width = PngWidth(shape);
  const int height = PngHeight(shape);
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  // libpng reports errors by jumping back here. The row buffer is built before this point, so the
  // jump skips no destructor and the return frees it.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    error = path + ": the PNG could not be written";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const int source = SourceRow(shape, y);
    for (int x = 0; x < width; ++x) {
      const platform::pc::Rgb8 dot = picture.At(x / shape.scale, source);
      png_byte* out = &row[static_cast<std::size_t>(x) * 3];
      out[0] = dot.red;
      out[1] = dot.green;
      out[2] = dot.blue;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a full disk can first show here.
  if (std::fclose(file) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace tools::shot
