#include "media/graphics/bitmap_file.h"

#include <string>

#include "platform/files.h"
#include "platform/gfx/d3dx.h"

bool LoadBitmapFile(const char* gamePath, BmpImage& out) {
  if (!gamePath || !*gamePath) return false;
  std::string diskPath;
  if (!FindOnDisk(gamePath, diskPath)) return false;
  BmpDecodeResult r = LoadBmpFile(diskPath);
  if (!r.ok()) return false;
  out = std::move(r.image);
  return true;
}

bool cBitmapFile::Open(const char* gamePath) {
  if (!gamePath || !*gamePath) return false;
  std::string diskPath;
  if (!FindOnDisk(gamePath, diskPath)) return false;
  if (ReadBmpFileBytes(diskPath, m_bytes) != BmpError::None) return false;
  return m_rows.Open(m_bytes.data(), m_bytes.size()) == BmpError::None;
}

gfx::Result CreateTextureFromBitmap(gfx::Device* device, BmpImage& image, int texW, int texH, uint32_t usage,
                                    gfx::Format format, gfx::Pool pool, gfx::Colour colorKey, gfx::Texture** out) {
  // The pixels are lent to the texture maker and handed back, not copied: a copy of a full-screen
  // picture is a megabyte of fresh memory for every picture loaded.
  gfx::ImageArgb argb;
  argb.width = image.width;
  argb.height = image.height;
  argb.pixels.swap(image.pixels);
  const gfx::Result result =
      gfx::CreateTextureFromImage(device, argb, texW, texH, 1, usage, format, pool, colorKey | 0xFF000000u, out);
  image.pixels.swap(argb.pixels);
  return result;
}
