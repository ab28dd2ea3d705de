// The vector row loops of bitmap loading give the 16-bit display's own narrowing for every pixel of a
// row, whatever its length and position: each channel scaled as value * maximum / 255 rounded down,
// the exact transparent colour as the colour key, any other colour that would pack to the key one
// step away from it in blue; and the 32-bit copy keeps the colour with the top byte 0.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "media/graphics/bitmap_row_loops.h"
#include "platform/gfx/simd.h"

namespace {

struct cLayoutCase {
  const char* name;
  bitmap_rows::cKeyed16 keyed;
};

// What the display makes of one colour (0xRRGGBB).
uint16_t Expected(const bitmap_rows::cKeyed16& k, uint32_t rgb) {
  if (rgb == k.exact) return k.key;
  const uint32_t r = rgb >> 16 & 255, g = rgb >> 8 & 255, b = rgb & 255;
  uint32_t blue = b * k.blueMask / 255;
  const uint32_t rest = (r * k.redMask / 255) << k.redShift | (g * k.greenMask / 255) << k.greenShift;
  if ((rest | blue << k.blueShift) == k.key) blue = blue == k.blueMask ? blue - 1 : blue + 1;
  return static_cast<uint16_t>(rest | blue << k.blueShift);
}

// Pixels of a row: a walk through the colours, the exact colour, and colours that pack to the keys
// below (white, whose blue steps down, and 0xF8F8F8, whose blue steps up), each with a top byte the
// file may hold.
std::vector<uint32_t> RowColours(const bitmap_rows::cKeyed16& k) {
  std::vector<uint32_t> colours;
  for (uint32_t i = 0; i < 4099; ++i) colours.push_back((i * 2654435761u >> 8) & 0xFFFFFF);
  for (int i = 0; i < 40; i += 7) {
    colours[static_cast<size_t>(i)] = k.exact;
    colours[static_cast<size_t>(i + 1)] = 0xF8F8F8;
    colours[static_cast<size_t>(i + 2)] = 0xFFFFFF;
    colours[static_cast<size_t>(i + 3)] = 0xF8FCFF;
  }
  for (size_t i = 0; i < colours.size(); ++i) colours[i] |= static_cast<uint32_t>(i * 37 % 256) << 24;
  return colours;
}

class KeyedRowTest : public testing::TestWithParam<cLayoutCase> {};

TEST_P(KeyedRowTest, EveryPixelAsTheDisplayNarrowsIt) {
  const bitmap_rows::cKeyed16& k = GetParam().keyed;
  const std::vector<uint32_t> colours = RowColours(k);
  for (const bool avx2 : {true, false}) {
    gfx::AllowAvx2(avx2);
    // Rows of every length up to a few vectors, from every start within a word, unaligned.
    for (int start = 0; start < 4; ++start)
      for (int n : {0, 1, 7, 8, 9, 15, 16, 17, 33, 4000}) {
        std::vector<uint8_t> bytes(4 * colours.size() + 8);
        std::memcpy(bytes.data() + 1 + 4 * start, colours.data() + start, 4 * static_cast<size_t>(n));
        std::vector<uint16_t> out(static_cast<size_t>(n) + 1, 0xABCD);
        bitmap_rows::NarrowKeyed16(out.data(), bytes.data() + 1 + 4 * start, n, k);
        for (int x = 0; x < n; ++x) {
          const uint32_t rgb = colours[static_cast<size_t>(start + x)] & 0xFFFFFF;
          ASSERT_EQ(out[static_cast<size_t>(x)], Expected(k, rgb))
              << std::hex << "colour " << rgb << " at " << std::dec << x << " of " << n << (avx2 ? " (AVX2)" : "");
        }
        EXPECT_EQ(out[static_cast<size_t>(n)], 0xABCD) << "written past the row";
      }
  }
  gfx::AllowAvx2(true);
}

// R5G6B5 and X1R5G5B5 with white as the key (its blue full: the step goes down), R5G6B5 with the
// packing of 0xF8F8F8 (blue 30 of 31: the step goes up); each with a transparent colour of its own.
INSTANTIATE_TEST_SUITE_P(Layouts, KeyedRowTest,
                         testing::Values(cLayoutCase{"R5G6B5", {31, 63, 31, 11, 5, 0, 0xFF00FF, 0xFFFF}},
                                         cLayoutCase{"R5G6B5StepUp", {31, 63, 31, 11, 5, 0, 0x102030, 0xF7BE}},
                                         cLayoutCase{"X1R5G5B5", {31, 31, 31, 10, 5, 0, 0x00FF00, 0x7FFF}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Low24RowTest, KeepsTheColourWithTheTopByteZero) {
  std::vector<uint8_t> bytes(4 * 21 + 1);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 29 + 3);
  for (int n : {0, 3, 4, 5, 21}) {
    std::vector<uint32_t> out(static_cast<size_t>(n) + 1, 0xDEADBEEF);
    bitmap_rows::CopyLow24(out.data(), bytes.data() + 1, n);
    for (int x = 0; x < n; ++x) {
      const uint8_t* p = bytes.data() + 1 + 4 * x;
      EXPECT_EQ(out[static_cast<size_t>(x)], uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]) << x;
    }
    EXPECT_EQ(out[static_cast<size_t>(n)], 0xDEADBEEF);
  }
}

}  // namespace
