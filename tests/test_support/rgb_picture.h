#pragma once
// A frame dumped as PNG (--dump-frame), read back as rows of 8-bit red, green and blue.
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

struct cRgbPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  int Red(int x, int y) const { return rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3]; }
  // Whether the pixel at (x, y) lies in the picture and has this colour.
  bool Is(int x, int y, uint8_t r, uint8_t g, uint8_t b) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return rgb[at] == r && rgb[at + 1] == g && rgb[at + 2] == b;
  }
};

// Reads the PNG file at path into picture; whether it could.
inline bool ReadRgbPicture(const std::filesystem::path& path, cRgbPicture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return true;
  png_image_free(&image);
  return false;
}
