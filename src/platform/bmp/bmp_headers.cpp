// Bitmap headers: the file header, the info headers of every generation, colour masks and table.
#include "platform/bmp/bmp_headers.h"

#include <algorithm>

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
// The second-generation core header in its longest form: its bytes 40-63 are not colour masks.
constexpr uint32_t kCore2HeaderSize = 64;

// A pixel density above this (about 25,400 dpi) only comes from a damaged header.
constexpr int64_t kMaxPixelsPerMetre = 1000000;

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(ReadU32(p)); }

bool IsKnownHeaderSize(uint32_t size) {
  switch (size) {
    case 12:   // core header
    case 16:   // second-generation core header, shortest form
    case 40:   // info header
    case 52:   // info header with RGB masks
    case 56:   // info header with RGBA masks
    case 64:   // second-generation core header, full form
    case 108:  // V4
    case 124:  // V5
      return true;
    default: return false;
  }
}

BmpError CheckMasks(BmpLayout& layout, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
  // A colour without a field, fields sharing bits, fields above the pixel's bits or fields in
  // pieces describe no picture.
  if (redMask == 0 || greenMask == 0 || blueMask == 0) return BmpError::BadMasks;
  if ((redMask & greenMask) || (redMask & blueMask) || (greenMask & blueMask)) return BmpError::BadMasks;
  if (layout.bitsPerPixel == 16 && ((redMask | greenMask | blueMask) > 0xFFFFu)) return BmpError::BadMasks;
  layout.red = BmpChannelMask::From(redMask);
  layout.green = BmpChannelMask::From(greenMask);
  layout.blue = BmpChannelMask::From(blueMask);
  if (!layout.red.Contiguous() || !layout.green.Contiguous() || !layout.blue.Contiguous()) {
    return BmpError::BadMasks;
  }
  return BmpError::None;
}

}  // namespace

BmpError ParseBmpHeaders(const uint8_t* data, size_t size, BmpLayout& layout, std::vector<BmpColour>& palette) {
  if (size < 2 || data[0] != 'B' || data[1] != 'M') return BmpError::NotBitmap;
  if (size < kFileHeaderSize + 4) return BmpError::Truncated;
  const uint32_t fileSize = ReadU32(data + 2);
  const uint32_t pixelOffset = ReadU32(data + 10);
  const uint32_t headerSize = ReadU32(data + 14);
  if (!IsKnownHeaderSize(headerSize)) return BmpError::NotBitmap;
  // The file says how long it is; a file shorter than that lost its end.
  if (fileSize > size) return BmpError::Truncated;
  if (kFileHeaderSize + headerSize > size) return BmpError::Truncated;
  const uint8_t* header = data + kFileHeaderSize;

  int64_t width = 0;
  int64_t height = 0;
  uint32_t planes = 0;
  uint32_t compression = kBmpCompressRgb;
  uint32_t imageSize = 0;
  int64_t densityX = 0;
  int64_t densityY = 0;
  uint32_t coloursUsed = 0;
  size_t paletteEntrySize = 4;
  if (headerSize == kCoreHeaderSize) {
    width = ReadU16(header + 4);
    height = ReadU16(header + 6);
    planes = ReadU16(header + 8);
    layout.bitsPerPixel = ReadU16(header + 10);
    paletteEntrySize = 3;
  } else {
    width = ReadI32(header + 4);
    height = ReadI32(header + 8);
    planes = ReadU16(header + 12);
    layout.bitsPerPixel = ReadU16(header + 14);
    if (headerSize >= kInfoHeaderSize) {
      compression = ReadU32(header + 16);
      imageSize = ReadU32(header + 20);
      densityX = ReadI32(header + 24);
      densityY = ReadI32(header + 28);
      coloursUsed = ReadU32(header + 32);
    }
  }

  if (planes != 1) return BmpError::BadHeader;
  if (width <= 0 || height == 0) return BmpError::BadHeader;
  if (densityX < 0 || densityY < 0 || densityX > kMaxPixelsPerMetre || densityY > kMaxPixelsPerMetre) {
    return BmpError::BadHeader;
  }
  if (imageSize > size) return BmpError::BadHeader;
  layout.topDown = height < 0;
  if (height < 0) height = -height;
  if (width > kBmpMaxDimension || height > kBmpMaxDimension || width * height > kBmpMaxPixels) {
    return BmpError::TooLarge;
  }
  layout.width = static_cast<int>(width);
  layout.height = static_cast<int>(height);

  // Compression and depth must go together.
  const int bits = layout.bitsPerPixel;
  const bool core2 = headerSize == 16 || headerSize == kCore2HeaderSize;
  size_t masksAfterHeader = 0;
  switch (compression) {
    case kBmpCompressRgb:
      if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return BmpError::BadBitCount;
      }
      if (headerSize == kCoreHeaderSize && bits != 1 && bits != 4 && bits != 8 && bits != 24) {
        return BmpError::BadBitCount;
      }
      break;
    case kBmpCompressRle8:
      if (bits != 8) return BmpError::BadBitCount;
      if (layout.topDown) return BmpError::BadHeader;  // compressed rows are always bottom-up
      break;
    case kBmpCompressRle4:
      if (bits != 4) return BmpError::BadBitCount;
      if (layout.topDown) return BmpError::BadHeader;
      break;
    case kBmpCompressBitfields:
    case kBmpCompressAlphaBitfields:
      // In the second-generation core header these values mean Huffman and RLE24 pictures.
      if (core2) return BmpError::UnsupportedCompression;
      if (bits != 16 && bits != 32) return BmpError::BadBitCount;
      if (headerSize == kInfoHeaderSize) { masksAfterHeader = compression == kBmpCompressAlphaBitfields ? 4 : 3; }
      break;
    default: return BmpError::UnsupportedCompression;
  }
  layout.compression = compression;

  size_t tableStart = kFileHeaderSize + headerSize;
  if (compression == kBmpCompressBitfields || compression == kBmpCompressAlphaBitfields) {
    const uint8_t* masks = header + kInfoHeaderSize;
    if (masksAfterHeader > 0) {
      if (tableStart + masksAfterHeader * 4 > size) return BmpError::Truncated;
      tableStart += masksAfterHeader * 4;
    }
    BmpError maskError = CheckMasks(layout, ReadU32(masks), ReadU32(masks + 4), ReadU32(masks + 8));
    if (maskError != BmpError::None) return maskError;
  } else if (bits == 16) {
    CheckMasks(layout, 0x7C00, 0x03E0, 0x001F);
  } else if (bits == 32) {
    CheckMasks(layout, 0xFF0000, 0x00FF00, 0x0000FF);
  }

  // Where the pixels start: the file header says so; it may not point into the headers.
  if (pixelOffset < tableStart || pixelOffset > size) return BmpError::BadHeader;
  layout.pixelOffset = pixelOffset;

  palette.clear();
  if (bits <= 8) {
    const uint32_t fullTable = 1u << bits;
    uint64_t entries = fullTable;
    if (headerSize == kCoreHeaderSize) {
      // A core header has no count: the table fills the gap up to the pixels, at most 2^bits.
      entries = std::min<uint64_t>(fullTable, (pixelOffset - tableStart) / paletteEntrySize);
    } else if (coloursUsed != 0) {
      if (coloursUsed > fullTable) {
        // More entries than the depth can name: acceptable only while they fit before the pixels.
        if (tableStart + uint64_t{coloursUsed} * paletteEntrySize > pixelOffset) return BmpError::BadPalette;
        entries = fullTable;
      } else {
        entries = coloursUsed;
      }
    }
    if (entries == 0) return BmpError::BadPalette;
    if (tableStart + entries * paletteEntrySize > size) return BmpError::Truncated;
    if (tableStart + entries * paletteEntrySize > pixelOffset) return BmpError::BadPalette;
    palette.resize(entries);
    for (size_t i = 0; i < entries; ++i) {
      const uint8_t* entry = data + tableStart + i * paletteEntrySize;
      palette[i] = BmpColour{entry[2], entry[1], entry[0]};
    }
  }
  return BmpError::None;
}
