// The headers of a Windows bitmap, read and checked against the file's bytes: what the row reader
// and the whole-picture decoder share. See bmp_reader.h for what is read and refused.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/bmp/bmp_reader.h"

// Compression values of the info header.
inline constexpr uint32_t kBmpCompressRgb = 0;
inline constexpr uint32_t kBmpCompressRle8 = 1;
inline constexpr uint32_t kBmpCompressRle4 = 2;
inline constexpr uint32_t kBmpCompressBitfields = 3;
inline constexpr uint32_t kBmpCompressAlphaBitfields = 6;

// One colour mask of a bit-field bitmap: where the field sits and how to widen it to 8 bits.
struct BmpChannelMask {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  static BmpChannelMask From(uint32_t mask) {
    BmpChannelMask channel;
    channel.mask = mask;
    if (mask != 0) {
      channel.shift = std::countr_zero(mask);
      channel.bits = std::popcount(mask);
    }
    return channel;
  }
  bool Contiguous() const { return mask == 0 || ((mask >> shift) & ((mask >> shift) + 1)) == 0; }
  uint32_t Maximum() const { return bits == 0 ? 0 : mask >> shift; }
  // Scales the field to 0-255 as value * 255 / maximum, rounded down (a 5-bit 3 gives 24, 31 gives
  // 255), the scaling the bitmap readers of the platform share.
  uint8_t Extract(uint32_t pixel) const {
    if (bits == 0) return 0;
    const uint64_t value = (pixel & mask) >> shift;
    const uint64_t maximum = mask >> shift;
    return static_cast<uint8_t>(value * 255 / maximum);
  }
};

// Everything the headers say, checked against the buffer.
struct BmpLayout {
  int width = 0;
  int height = 0;  // always positive here
  bool topDown = false;
  int bitsPerPixel = 0;
  uint32_t compression = kBmpCompressRgb;
  BmpChannelMask red, green, blue;
  size_t pixelOffset = 0;  // first byte of the pixel data
};

// Reads the file and info headers, the colour masks and the colour table of the bitmap in
// [data, data + size). Never reads outside it.
BmpError ParseBmpHeaders(const uint8_t* data, size_t size, BmpLayout& layout, std::vector<BmpColour>& palette);
