// Helper-library textures: blank textures sized for the device, textures from decoded pictures
// with a colour key.
#include <algorithm>
#include <cstring>

#include "platform/gfx/d3dx.h"
#include "platform/gfx/pixel_format.h"

namespace gfx {

namespace {
// Smallest power of two not below v, stopping at 1 << 30 so the shift cannot overflow; v of 1 or
// less gives 1. Example: 300 gives 512, and 512 stays 512.
int RoundUpPow2(int v) {
  int p = 1;
  while (p < v && p < (1 << 30)) p <<= 1;
  return p;
}
}  // namespace

// Fits the request to the caps in order: round each side up to a power of two, square to the
// larger side, clamp each side to its maximum, then square again to the smaller side because the
// two maxima may differ. Example with both rules and limits of 256 x 128: 300 x 100 becomes 512 x
// 128, then 512 x 512, then 256 x 128, then 128 x 128.
Result CreateTextureHelper(Device* device, int width, int height, int levels, uint32_t usage, Format format, Pool pool,
                           Texture** out) {
  if (!device || !out || width <= 0 || height <= 0) return kErrInvalidCall;
  const DeviceCaps& caps = device->Caps();
  if (caps.pow2Textures) {
    width = RoundUpPow2(width);
    height = RoundUpPow2(height);
  }
  if (caps.squareOnlyTextures) width = height = std::max(width, height);
  width = std::min(width, caps.maxTextureWidth);
  height = std::min(height, caps.maxTextureHeight);
  if (caps.squareOnlyTextures) width = height = std::min(width, height);
  return device->CreateTexture(width, height, levels, usage, format, pool, out);
}

Result CreateTextureFromImage(Device* device, const ImageArgb& image, int width, int height, int levels, uint32_t usage,
                              Format format, Pool pool, Colour colourKey, Texture** out) {
  if (!device || !out) return kErrInvalidCall;
  *out = nullptr;
  // The pixel vector must cover width x height so the row reads below stay inside it.
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() < static_cast<size_t>(image.width) * image.height)
    return kErrInvalidData;
  // kDefaultSize rounds the picture's side up to a power of two (300 gives 512);
  // kDefaultSizeNonPow2 or 0 takes it as it is; any other value is kept. The helper can still
  // change the result.
  if (width == kDefaultSize)
    width = RoundUpPow2(image.width);
  else if (width == kDefaultSizeNonPow2 || width == 0)
    width = image.width;
  if (height == kDefaultSize)
    height = RoundUpPow2(image.height);
  else if (height == kDefaultSizeNonPow2 || height == 0)
    height = image.height;
  Texture* tex = nullptr;
  const Result r = CreateTextureHelper(device, width, height, levels, usage & kUsageDynamic, format, pool, &tex);
  if (Failed(r)) return r;
  Surface* level = tex->Level0();
  const int bpp = BytesPerPixel(format);
  // The level can be smaller than the picture after the caps clamp. A 300 x 200 picture in a 256 x
  // 256 level copies 256 x 200, and the rest of the picture is cut off.
  const int cw = std::min(image.width, level->Width()), ch = std::min(image.height, level->Height());
  // The texture starts as transparent black: only the picture's part is written.
  if (format == Format::A8R8G8B8) {
    // The picture's own pixel layout: a copy with the key colour made transparent black.
    for (int y = 0; y < ch; ++y) {
      const uint32_t* src = image.pixels.data() + static_cast<size_t>(y) * image.width;
      auto* dst = reinterpret_cast<uint32_t*>(level->Row(y));
      if (colourKey == 0) {
        std::memcpy(dst, src, static_cast<size_t>(cw) * 4);
        continue;
      }
      for (int x = 0; x < cw; ++x) dst[x] = src[x] == colourKey ? 0u : src[x];
    }
    *out = tex;
    return kOk;
  }
  for (int y = 0; y < ch; ++y) {
    const uint32_t* src = image.pixels.data() + static_cast<size_t>(y) * image.width;
    uint8_t* dst = level->Row(y);
    for (int x = 0; x < cw; ++x) {
      const uint32_t argb = (colourKey != 0 && src[x] == colourKey) ? 0u : src[x];
      // Keyed pixels and transparent black are stored as all-zero bits without going through the
      // format conversion.
      StorePixel(dst + x * bpp, bpp, argb == 0 ? 0u : ArgbToPixel(format, argb));
    }
  }
  *out = tex;
  return kOk;
}

}  // namespace gfx
