// The representative frame of bench/frame_scene.h composed with pixman, the compositing library
// under the X server and cairo: a higher anchor than SDL_BlitSurface. The background is copied
// (PIXMAN_OP_SRC), each sprite laid over it (PIXMAN_OP_OVER) from an ARGB copy of its sheet whose key
// colour is transparent; the pictures are made once, outside the timing.
#pragma once

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <vector>

#include "frame_scene.h"

namespace frame_scene {

// A pixman image of w x h in `format` over `pixels`, the picture rgb(x, y) given as 0x00RRGGBB
// (keyed: the key colour made transparent, every other pixel opaque).
inline pixman_image_t* PixmanPicture(pixman_format_code_t format, int w, int h, std::vector<uint32_t>& pixels,
                                     uint32_t (*rgb)(int, int), bool keyed) {
  const int bytes = PIXMAN_FORMAT_BPP(format) / 8;
  const int stride = (w * bytes + 3) & ~3;
  pixels.assign(static_cast<size_t>(stride / 4) * h, 0);
  auto* row0 = reinterpret_cast<uint8_t*>(pixels.data());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = rgb(x, y);
      uint8_t* row = row0 + static_cast<size_t>(y) * stride;
      if (bytes == 2) {
        reinterpret_cast<uint16_t*>(row)[x] =
            static_cast<uint16_t>((c >> 8 & 0xF800) | (c >> 5 & 0x07E0) | (c >> 3 & 0x1F));
      } else if (keyed) {
        reinterpret_cast<uint32_t*>(row)[x] = c == kKeyRgb ? 0 : 0xFF000000u | c;
      } else {
        reinterpret_cast<uint32_t*>(row)[x] = c;
      }
    }
  return pixman_image_create_bits(format, w, h, pixels.data(), stride);
}

// The frame on a screen of `screenFormat` (PIXMAN_x8r8g8b8 or PIXMAN_r5g6b5).
inline void PixmanFrame(benchmark::State& state, pixman_format_code_t screenFormat) {
  std::vector<uint32_t> screenPixels, backgroundPixels, sheetPixels[2];
  pixman_image_t* screen = PixmanPicture(screenFormat, kWidth, kHeight, screenPixels, BackgroundRgb, false);
  pixman_image_t* background = PixmanPicture(screenFormat, kWidth, kHeight, backgroundPixels, BackgroundRgb, false);
  pixman_image_t* sheets[2] = {
      PixmanPicture(PIXMAN_a8r8g8b8, kSheetWidth, kSheetHeight, sheetPixels[0], SheetRgb, true),
      PixmanPicture(PIXMAN_a8r8g8b8, kSheetWidth, kSheetHeight, sheetPixels[1], MirroredSheetRgb, true)};
  if (!screen || !background || !sheets[0] || !sheets[1]) {
    state.SkipWithError("pixman_image_create_bits failed");
  } else {
    int frame = 0;
    for (auto _ : state) {
      pixman_image_composite32(PIXMAN_OP_SRC, background, nullptr, screen, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
      for (int i = 0; i < kSprites; ++i) {
        const Sprite sp = SpriteAt(i, frame);
        pixman_image_composite32(PIXMAN_OP_OVER, sheets[sp.mirrored], nullptr, screen, sp.sx, 0, 0, 0, sp.x, sp.y,
                                 kCell, kCell);
      }
      benchmark::DoNotOptimize(screenPixels.data());
      ++frame;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frame), benchmark::Counter::kIsRate);
  }
  for (pixman_image_t* image : {screen, background, sheets[0], sheets[1]})
    if (image) pixman_image_unref(image);
}

}  // namespace frame_scene
