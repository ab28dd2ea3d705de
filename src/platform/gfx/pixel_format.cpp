// Pixel formats, channel layouts and the conversions between raw pixels and 32-bit ARGB.
// The widening and narrowing rules are stated in pixel_format.h.
#include "platform/gfx/pixel_format.h"

#include <cstring>

#include "platform/gfx/simd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfx {

// Known codes get their own text; any other code reads "ok" when non-negative and "error" when
// negative, so success and failure can be told apart even for values not listed here.
const char* ResultName(Result r) {
  switch (r) {
    case kOk: return "ok";
    case kErrInvalidCall: return "invalid call";
    case kErrInvalidRect: return "invalid rectangle";
    case kErrDeviceLost: return "device lost";
    case kErrDeviceNotReset: return "device not reset";
    case kErrOutOfVideoMemory: return "out of video memory";
    case kErrOutOfMemory: return "out of memory";
    case kErrSurfaceLost: return "surface lost";
    case kErrSurfaceBusy: return "surface busy";
    case kErrNotLocked: return "not locked";
    case kErrInvalidData: return "invalid data";
    case kErrNotFound: return "not found";
    case kErrUnsupported: return "unsupported";
    case kErrNotAvailable: return "not available";
    default: return r >= 0 ? "ok" : "error";
  }
}

// Index16 and Unknown fall to the default and report 0 bits, so every per-pixel helper below
// treats them as zero-byte pixels.
int BitsPerPixel(Format f) {
  switch (f) {
    case Format::I8: return 8;
    case Format::R5G6B5:
    case Format::A1R5G5B5: return 16;
    case Format::X8R8G8B8:
    case Format::A8R8G8B8: return 32;
    default: return 0;
  }
}

// Integer division, so a format of 0 bits gives 0 bytes.
int BytesPerPixel(Format f) { return BitsPerPixel(f) / 8; }

// Index16 has a name here even though BitsPerPixel gives it no size.
const char* FormatName(Format f) {
  switch (f) {
    case Format::I8: return "I8";
    case Format::R5G6B5: return "R5G6B5";
    case Format::A1R5G5B5: return "A1R5G5B5";
    case Format::X8R8G8B8: return "X8R8G8B8";
    case Format::A8R8G8B8: return "A8R8G8B8";
    case Format::Index16: return "Index16";
    default: return "Unknown";
  }
}

// Each layout gives four shifts and then four field maxima, for red, green, blue and alpha: R5G6B5
// has red at bit 11 with maximum 31 and green at 5 with 63. An alpha maximum of 0 means the format
// has no alpha field, and formats without a layout get a value-initialised one.
ChannelLayout LayoutOf(Format f) {
  switch (f) {
    case Format::R5G6B5: return {11, 5, 0, 16, 31, 63, 31, 0};
    case Format::A1R5G5B5: return {10, 5, 0, 15, 31, 31, 31, 1};
    case Format::X8R8G8B8: return {16, 8, 0, 24, 255, 255, 255, 0};
    case Format::A8R8G8B8: return {16, 8, 0, 24, 255, 255, 255, 255};
    default: return {};
  }
}

uint32_t PixelToArgb(Format f, uint32_t raw, const PaletteEntry* palette) {
  switch (f) {
    case Format::I8: {
      // Only the low byte is used, so the palette index always stays within the 256 entries the
      // palette must hold.
      const uint32_t i = raw & 255;
      if (!palette) return 0xFF000000u | i << 16 | i << 8 | i;
      const PaletteEntry& e = palette[i];
      return 0xFF000000u | uint32_t{e.red} << 16 | uint32_t{e.green} << 8 | e.blue;
    }
    case Format::R5G6B5:
      // Worked example: raw 0xF800 has red field 31, and Widen5(31) = 248 | 7 = 255, so the result
      // is 0xFFFF0000. Raw 0x0000 gives 0xFF000000.
      return 0xFF000000u | Widen5(raw >> 11 & 31) << 16 | Widen6(raw >> 5 & 63) << 8 | Widen5(raw & 31);
    case Format::A1R5G5B5:
      // Bit 15 decides alpha alone, 0 or 255. The alpha bit is masked off from red by the `& 31`.
      return ((raw & 0x8000) ? 0xFF000000u : 0u) | Widen5(raw >> 10 & 31) << 16 | Widen5(raw >> 5 & 31) << 8 |
             Widen5(raw & 31);
    // The stored top byte is ignored, so X8R8G8B8 always reads as opaque.
    case Format::X8R8G8B8: return 0xFF000000u | (raw & 0xFFFFFF);
    case Format::A8R8G8B8: return raw;
    default: return 0;
  }
}

uint32_t ArgbToPixel(Format f, uint32_t argb) {
  // The top byte shifts down without a mask since `argb` is 32 bits, so `a` is 0..255.
  const uint32_t a = argb >> 24, r = argb >> 16 & 255, g = argb >> 8 & 255, b = argb & 255;
  switch (f) {
    // I8 keeps the low byte, the blue channel; this is how a raw palette index is passed through.
    case Format::I8: return argb & 255;
    // Truncating narrowing: 0xFF8040 gives red 31, green 0x80 >> 2 = 32, blue 8, that is 0xFC08.
    case Format::R5G6B5: return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
    // Alpha 128 or more sets the alpha bit; 127 or less clears it.
    case Format::A1R5G5B5: return (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    case Format::X8R8G8B8: return 0xFF000000u | (argb & 0xFFFFFF);
    case Format::A8R8G8B8: return argb;
    default: return 0;
  }
}

// memcpy reads in native byte order with no alignment demand on `p`. Sizes other than 1, 2 or 4
// read nothing and give 0.
uint32_t LoadPixel(const uint8_t* p, int bytesPerPixel) {
  switch (bytesPerPixel) {
    case 1: return *p;
    case 2: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case 4: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    default: return 0;
  }
}

// Sizes other than 1, 2 or 4 leave `p` untouched, so zero-byte formats are never written.
void StorePixel(uint8_t* p, int bytesPerPixel, uint32_t raw) {
  switch (bytesPerPixel) {
    case 1: *p = static_cast<uint8_t>(raw); break;
    case 2: {
      const uint16_t v = static_cast<uint16_t>(raw);
      std::memcpy(p, &v, 2);
      break;
    }
    case 4: std::memcpy(p, &raw, 4); break;
    default: break;
  }
}

void ConvertRow(Format from, const uint8_t* src, Format to, uint8_t* dst, int count, const PaletteEntry* palette) {
  const int sb = BytesPerPixel(from), db = BytesPerPixel(to);
  // I8 to I8 is not copied: it goes through the per-pixel path, which stores the blue byte of each
  // index's colour. That equals the index only when `palette` is null (grey levels).
  if (from == to && from != Format::I8) {
    // memmove, so `src` and `dst` may overlap for a same-format copy.
    std::memmove(dst, src, static_cast<size_t>(count) * sb);
    return;
  }
  // A count of 0 or less writes nothing.
  for (int i = 0; i < count; ++i)
    StorePixel(dst + i * db, db, ArgbToPixel(to, PixelToArgb(from, LoadPixel(src + i * sb, sb), palette)));
}

namespace {

// 16-bit rows to 0x00RRGGBB, widening each field by repeating its top bits (Widen5 / Widen6).
// Eight pixels at a time in 16-bit lanes: a field moved to the top of its lane and multiplied
// (keeping the high half) by the right constant gives exactly floor(v * 33 / 4) = v << 3 | v >> 2
// for 5 bits and floor(v * 65 / 16) = v << 2 | v >> 4 for 6 bits.
struct SixteenBitWidening {
  // Each mask keeps a field where it lies, and mulhi by the multiplier scales it down to 8 bits.
  // R5G6B5 red is (v << 11) * 264 >> 16 = 8.25v, and A1R5G5B5 red is (v << 10) * 528 >> 16, the
  // same value. The A1R5G5B5 red mask leaves out bit 15, so alpha never reaches the result.
  uint16_t redMask, redMul, greenMask, greenMul;
  explicit SixteenBitWidening(bool a1r5g5b5)
      : redMask(a1r5g5b5 ? 0x7C00 : 0xF800),
        redMul(a1r5g5b5 ? 528 : 264),
        greenMask(a1r5g5b5 ? 0x03E0 : 0x07E0),
        greenMul(a1r5g5b5 ? 16896 : 8320) {}
  // Blue is shifted to the top of the lane before the multiply, so one constant serves both
  // formats.
  static constexpr uint16_t kBlueMul = 264;
};

// Scalar conversion of pixels `from` .. `count - 1`, giving the same values as the vector loops;
// without SSE2 it converts the whole row.
void RowToRgb32SixteenTail(const uint8_t* src, uint32_t* dst, int from, int count, bool a1r5g5b5) {
  for (int i = from; i < count; ++i) {
    uint16_t v;
    std::memcpy(&v, src + 2 * i, 2);
    const uint32_t p = v;
    dst[i] = a1r5g5b5 ? Widen5(p >> 10 & 31) << 16 | Widen5(p >> 5 & 31) << 8 | Widen5(p & 31)
                      : Widen5(p >> 11 & 31) << 16 | Widen6(p >> 5 & 63) << 8 | Widen5(p & 31);
  }
}

void RowToRgb32Sixteen(const uint8_t* src, uint32_t* dst, int count, bool a1r5g5b5) {
  int i = 0;
#if defined(__SSE2__)
  const SixteenBitWidening k(a1r5g5b5);
  const __m128i redMask = _mm_set1_epi16(static_cast<short>(k.redMask));
  const __m128i redMul = _mm_set1_epi16(static_cast<short>(k.redMul));
  const __m128i greenMask = _mm_set1_epi16(static_cast<short>(k.greenMask));
  const __m128i greenMul = _mm_set1_epi16(static_cast<short>(k.greenMul));
  const __m128i blueMul = _mm_set1_epi16(SixteenBitWidening::kBlueMul);
  for (; i + 8 <= count; i += 8) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * i));
    const __m128i r = _mm_mulhi_epu16(_mm_and_si128(p, redMask), redMul);
    const __m128i g = _mm_mulhi_epu16(_mm_and_si128(p, greenMask), greenMul);
    // Shifting left by 11 drops every field but blue and puts it at the top of the lane.
    const __m128i b = _mm_mulhi_epu16(_mm_slli_epi16(p, 11), blueMul);
    const __m128i gb = _mm_or_si128(_mm_slli_epi16(g, 8), b);
    // Each 16-bit lane of `r` is at most 255, so interleaving gb below r gives 0x00RRGGBB per
    // 32-bit word, pixels 0-3 here and 4-7 in the next store.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi16(gb, r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), _mm_unpackhi_epi16(gb, r));
  }
#endif
  RowToRgb32SixteenTail(src, dst, i, count, a1r5g5b5);
}

void RowToRgb32ThirtyTwoTail(const uint8_t* src, uint32_t* dst, int from, int count) {
  for (int i = from; i < count; ++i) {
    uint32_t v;
    std::memcpy(&v, src + 4 * i, 4);
    dst[i] = v & 0xFFFFFF;
  }
}

// 32-bit rows to 0x00RRGGBB: the top byte cleared, eight pixels per step.
void RowToRgb32ThirtyTwo(const uint8_t* src, uint32_t* dst, int count) {
  int i = 0;
#if defined(__SSE2__)
  // Clears the top byte of each 32-bit pixel, whether it held alpha or padding.
  const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
  for (; i + 8 <= count; i += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i + 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_and_si128(a, rgb));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), _mm_and_si128(b, rgb));
  }
#endif
  RowToRgb32ThirtyTwoTail(src, dst, i, count);
}

#if QC4_GFX_AVX2
// The two row loops above, sixteen pixels per step with AVX2.
QC4_TARGET_AVX2 void RowToRgb32SixteenAvx2(const uint8_t* src, uint32_t* dst, int count, bool a1r5g5b5) {
  const SixteenBitWidening k(a1r5g5b5);
  const __m256i redMask = _mm256_set1_epi16(static_cast<short>(k.redMask));
  const __m256i redMul = _mm256_set1_epi16(static_cast<short>(k.redMul));
  const __m256i greenMask = _mm256_set1_epi16(static_cast<short>(k.greenMask));
  const __m256i greenMul = _mm256_set1_epi16(static_cast<short>(k.greenMul));
  const __m256i blueMul = _mm256_set1_epi16(SixteenBitWidening::kBlueMul);
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * i));
    const __m256i r = _mm256_mulhi_epu16(_mm256_and_si256(p, redMask), redMul);
    const __m256i g = _mm256_mulhi_epu16(_mm256_and_si256(p, greenMask), greenMul);
    const __m256i b = _mm256_mulhi_epu16(_mm256_slli_epi16(p, 11), blueMul);
    const __m256i gb = _mm256_or_si256(_mm256_slli_epi16(g, 8), b);
    // The unpacks work within each 128-bit half: pixels 0-3 and 8-11, then 4-7 and 12-15.
    const __m256i lo = _mm256_unpacklo_epi16(gb, r);
    const __m256i hi = _mm256_unpackhi_epi16(gb, r);
    // Selector 0x20 joins the low halves of lo and hi (pixels 0-7), and 0x31 joins the high halves
    // (pixels 8-15), restoring row order.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
  }
  RowToRgb32SixteenTail(src, dst, i, count, a1r5g5b5);
}

QC4_TARGET_AVX2 void RowToRgb32ThirtyTwoAvx2(const uint8_t* src, uint32_t* dst, int count) {
  const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i + 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_and_si256(a, rgb));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8), _mm256_and_si256(b, rgb));
  }
  RowToRgb32ThirtyTwoTail(src, dst, i, count);
}

// RowToRgb32ThirtyTwoAvx2 that also copies the row to `copy`, each group read once.
QC4_TARGET_AVX2 void CopyRowToRgb32ThirtyTwoAvx2(const uint8_t* src, uint8_t* copy, uint32_t* dst, int count) {
  const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i + 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(copy + 4 * i), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(copy + 4 * i + 32), b);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_and_si256(a, rgb));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8), _mm256_and_si256(b, rgb));
  }
  // Copies the pixels the vector loop left over. With count below 16 that is the whole row; a size
  // of 0 copies nothing.
  std::memcpy(copy + 4 * i, src + 4 * i, static_cast<size_t>(count - i) * 4);
  RowToRgb32ThirtyTwoTail(src, dst, i, count);
}
#endif

// The 0x00RRGGBB colour of each 8-bit index.
void IndexColours(const PaletteEntry* palette, uint32_t (&lut)[256]) {
  // A null palette gives grey levels. The alpha byte is dropped to match the 0x00RRGGBB frame
  // format.
  for (uint32_t i = 0; i < 256; ++i) lut[i] = PixelToArgb(Format::I8, i, palette) & 0xFFFFFF;
}

}  // namespace

void RowToRgb32(Format from, const uint8_t* src, uint32_t* dst, int count, const PaletteEntry* palette) {
  switch (from) {
    case Format::X8R8G8B8:
    case Format::A8R8G8B8:
#if QC4_GFX_AVX2
      if (UseAvx2()) return RowToRgb32ThirtyTwoAvx2(src, dst, count);
#endif
      return RowToRgb32ThirtyTwo(src, dst, count);
    case Format::I8: {
      // The table is rebuilt on every call, 256 entries however short the row; ImageToRgb32 builds
      // it once per picture instead.
      uint32_t lut[256];
      IndexColours(palette, lut);
      for (int i = 0; i < count; ++i) dst[i] = lut[src[i]];
      return;
    }
    case Format::R5G6B5:
    case Format::A1R5G5B5:
#if QC4_GFX_AVX2
      if (UseAvx2()) return RowToRgb32SixteenAvx2(src, dst, count, from == Format::A1R5G5B5);
#endif
      return RowToRgb32Sixteen(src, dst, count, from == Format::A1R5G5B5);
    default: {
      // Formats with no size (Index16, Unknown) read 0 bytes and convert to 0, so their rows come
      // out black.
      const int sb = BytesPerPixel(from);
      for (int i = 0; i < count; ++i) dst[i] = PixelToArgb(from, LoadPixel(src + i * sb, sb)) & 0xFFFFFF;
      return;
    }
  }
}

// The conversion reads `copy`, not `src`, so the source row is read once. `src` and `copy` must
// not overlap, since they are joined by memcpy or CopyRowAvx2.
void CopyRowToRgb32(Format from, const uint8_t* src, uint8_t* copy, uint32_t* dst, int count,
                    const PaletteEntry* palette) {
  // Rejecting empty rows first keeps the size passed to the copies non-negative.
  if (count <= 0) return;
#if QC4_GFX_AVX2
  if ((from == Format::X8R8G8B8 || from == Format::A8R8G8B8) && UseAvx2())
    return CopyRowToRgb32ThirtyTwoAvx2(src, copy, dst, count);
  // When AVX2 is built in, exactly one of CopyRowAvx2 and memcpy runs; otherwise only memcpy does.
  if (UseAvx2())
    CopyRowAvx2(copy, src, static_cast<size_t>(count) * BytesPerPixel(from));
  else
#endif
    std::memcpy(copy, src, static_cast<size_t>(count) * BytesPerPixel(from));
  RowToRgb32(from, copy, dst, count, palette);
}

void ImageToRgb32(Format from, const uint8_t* bits, size_t pitch, int width, int height, uint32_t* dst,
                  const PaletteEntry* palette) {
  // An empty picture writes nothing.
  if (width <= 0 || height <= 0) return;
  if (from == Format::I8) {  // one colour table for the whole picture
    uint32_t lut[256];
    IndexColours(palette, lut);
    for (int y = 0; y < height; ++y) {
      // Source rows are `pitch` bytes apart, while output rows are packed `width` words apart.
      const uint8_t* src = bits + y * pitch;
      uint32_t* out = dst + static_cast<size_t>(y) * width;
      for (int i = 0; i < width; ++i) out[i] = lut[src[i]];
    }
    return;
  }
  // The other formats convert row by row, each row taking RowToRgb32's vector paths.
  for (int y = 0; y < height; ++y)
    RowToRgb32(from, bits + y * pitch, dst + static_cast<size_t>(y) * width, width, palette);
}

}  // namespace gfx
