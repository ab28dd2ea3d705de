#pragma once
// The row loops of the commonest bitmap conversions, four and eight pixels at a time with the
// baseline vector instructions, so that a true-colour picture converts at memory speed whatever the
// compiler's vectoriser makes of the plain loops. Each gives exactly the pixels of its plain loop.
#include <cstdint>
#include <cstring>

#include "platform/gfx/simd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bitmap_rows {

inline uint32_t LoadWord(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// 32-bit surface pixels from a row of 0x??RRGGBB words (unaligned): the colour with the top byte 0.
inline void CopyLow24(uint32_t* out, const uint8_t* words, int n) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
  for (; x + 4 <= n; x += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 4 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_and_si128(p, colour));
  }
#endif
  for (; x < n; ++x) out[x] = LoadWord(words + 4 * x) & 0x00FFFFFFu;
}

// How the 16-bit display narrows a colour: each channel as value * mask / 255 rounded down, put at
// its shift; the exact transparent colour becomes the key, and any other colour that would pack to
// the key moves one step in blue so that it stays opaque.
struct cKeyed16 {
  uint32_t redMask, greenMask, blueMask;
  int redShift, greenShift, blueShift;
  uint32_t exact;  // 0xRRGGBB
  uint16_t key;

  uint16_t Narrow(uint32_t rgb) const {
    const uint32_t r = rgb >> 16 & 255, g = rgb >> 8 & 255, b = rgb & 255;
    uint32_t v =
        (r * redMask / 255) << redShift | (g * greenMask / 255) << greenShift | (b * blueMask / 255) << blueShift;
    if (rgb == exact) return key;
    if (static_cast<uint16_t>(v) == key) {
      uint32_t field = (v >> blueShift) & blueMask;
      field = field == blueMask ? field - 1 : field + 1;
      v = (v & ~(blueMask << blueShift)) | field << blueShift;
    }
    return static_cast<uint16_t>(v);
  }
  // Whether the vector loop below gives the same: fields of at most 6 bits, inside 16 bits.
  bool Vectorisable() const {
    auto fits = [](uint32_t mask, int shift) { return mask <= 63 && shift >= 0 && (mask << shift) <= 0xFFFF; };
    return fits(redMask, redShift) && fits(greenMask, greenShift) && fits(blueMask, blueShift);
  }
};

#if defined(__SSE2__)
// c * mask / 255 rounded down for 16-bit lanes c <= 255, mask <= 63: with x = c * mask (< 65535),
// x / 255 is (x + 1 + (x >> 8)) >> 8.
inline __m128i ScaleField(__m128i c, __m128i mask) {
  const __m128i x = _mm_mullo_epi16(c, mask);
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
#endif

#if QC4_GFX_AVX2
// The same as ScaleField for sixteen lanes.
QC4_TARGET_AVX2 inline __m256i ScaleField16(__m256i c, __m256i mask) {
  const __m256i x = _mm256_mullo_epi16(c, mask);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

// NarrowKeyed16's vector loop sixteen pixels at a time; returns the pixels done.
QC4_TARGET_AVX2 inline int NarrowKeyed16Avx2(uint16_t* out, const uint8_t* words, int n, const cKeyed16& k) {
  const __m256i byte = _mm256_set1_epi32(255);
  const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i exact = _mm256_set1_epi32(static_cast<int>(k.exact));
  const __m256i redMask = _mm256_set1_epi16(static_cast<short>(k.redMask));
  const __m256i greenMask = _mm256_set1_epi16(static_cast<short>(k.greenMask));
  const __m256i blueMask = _mm256_set1_epi16(static_cast<short>(k.blueMask));
  const __m256i blueField = _mm256_set1_epi16(static_cast<short>(k.blueMask << k.blueShift));
  const __m256i key = _mm256_set1_epi16(static_cast<short>(k.key));
  const __m256i one = _mm256_set1_epi16(1);
  const __m128i redShift = _mm_cvtsi32_si128(k.redShift), greenShift = _mm_cvtsi32_si128(k.greenShift),
                blueShift = _mm_cvtsi32_si128(k.blueShift);
  int x = 0;
  for (; x + 16 <= n; x += 16) {
    const __m256i lo = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + 4 * x)), colour);
    const __m256i hi =
        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + 4 * x + 32)), colour);
    // Packing works within each half: the lanes come out as pixels 0-3, 8-11, 4-7, 12-15, put back
    // in order before the store.
    const __m256i r = _mm256_packs_epi32(_mm256_srli_epi32(lo, 16), _mm256_srli_epi32(hi, 16));
    const __m256i g = _mm256_packs_epi32(_mm256_and_si256(_mm256_srli_epi32(lo, 8), byte),
                                         _mm256_and_si256(_mm256_srli_epi32(hi, 8), byte));
    const __m256i b = _mm256_packs_epi32(_mm256_and_si256(lo, byte), _mm256_and_si256(hi, byte));
    const __m256i blue = ScaleField16(b, blueMask);
    __m256i v = _mm256_or_si256(_mm256_or_si256(_mm256_sll_epi16(ScaleField16(r, redMask), redShift),
                                                _mm256_sll_epi16(ScaleField16(g, greenMask), greenShift)),
                                _mm256_sll_epi16(blue, blueShift));
    const __m256i stepDown = _mm256_cmpeq_epi16(blue, blueMask);
    const __m256i stepped =
        _mm256_sub_epi16(_mm256_add_epi16(blue, one), _mm256_and_si256(stepDown, _mm256_set1_epi16(2)));
    const __m256i moved = _mm256_or_si256(_mm256_andnot_si256(blueField, v), _mm256_sll_epi16(stepped, blueShift));
    v = _mm256_blendv_epi8(v, moved, _mm256_cmpeq_epi16(v, key));
    const __m256i isExact = _mm256_packs_epi32(_mm256_cmpeq_epi32(lo, exact), _mm256_cmpeq_epi32(hi, exact));
    v = _mm256_blendv_epi8(v, key, isExact);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute4x64_epi64(v, 0xD8));
  }
  return x;
}
#endif

// 16-bit surface pixels from a row of `n` 0x??RRGGBB words (unaligned), as cKeyed16::Narrow.
inline void NarrowKeyed16(uint16_t* out, const uint8_t* words, int n, const cKeyed16& k) {
  int x = 0;
#if QC4_GFX_AVX2
  if (k.Vectorisable() && gfx::UseAvx2()) x = NarrowKeyed16Avx2(out, words, n, k);
#endif
#if defined(__SSE2__)
  if (k.Vectorisable()) {
    const __m128i byte = _mm_set1_epi32(255);
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i exact = _mm_set1_epi32(static_cast<int>(k.exact));
    const __m128i redMask = _mm_set1_epi16(static_cast<short>(k.redMask));
    const __m128i greenMask = _mm_set1_epi16(static_cast<short>(k.greenMask));
    const __m128i blueMask = _mm_set1_epi16(static_cast<short>(k.blueMask));
    const __m128i blueField = _mm_set1_epi16(static_cast<short>(k.blueMask << k.blueShift));
    const __m128i key = _mm_set1_epi16(static_cast<short>(k.key));
    const __m128i one = _mm_set1_epi16(1);
    const __m128i redShift = _mm_cvtsi32_si128(k.redShift), greenShift = _mm_cvtsi32_si128(k.greenShift),
                  blueShift = _mm_cvtsi32_si128(k.blueShift);
    for (; x + 8 <= n; x += 8) {
      const __m128i lo = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 4 * x)), colour);
      const __m128i hi = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 4 * x + 16)), colour);
      // Channels of the eight pixels in 16-bit lanes (every value fits, so the signed packing keeps it).
      const __m128i r = _mm_packs_epi32(_mm_srli_epi32(lo, 16), _mm_srli_epi32(hi, 16));
      const __m128i g =
          _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, 8), byte), _mm_and_si128(_mm_srli_epi32(hi, 8), byte));
      const __m128i b = _mm_packs_epi32(_mm_and_si128(lo, byte), _mm_and_si128(hi, byte));
      const __m128i blue = ScaleField(b, blueMask);
      __m128i v = _mm_or_si128(_mm_or_si128(_mm_sll_epi16(ScaleField(r, redMask), redShift),
                                            _mm_sll_epi16(ScaleField(g, greenMask), greenShift)),
                               _mm_sll_epi16(blue, blueShift));
      // A colour packed to the key: blue one step up, or down from its top.
      const __m128i stepDown = _mm_cmpeq_epi16(blue, blueMask);
      const __m128i stepped = _mm_sub_epi16(_mm_add_epi16(blue, one), _mm_and_si128(stepDown, _mm_set1_epi16(2)));
      const __m128i moved = _mm_or_si128(_mm_andnot_si128(blueField, v), _mm_sll_epi16(stepped, blueShift));
      const __m128i isKey = _mm_cmpeq_epi16(v, key);
      v = _mm_or_si128(_mm_and_si128(isKey, moved), _mm_andnot_si128(isKey, v));
      // The exact transparent colour: the key.
      const __m128i isExact = _mm_packs_epi32(_mm_cmpeq_epi32(lo, exact), _mm_cmpeq_epi32(hi, exact));
      v = _mm_or_si128(_mm_and_si128(isExact, key), _mm_andnot_si128(isExact, v));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), v);
    }
  }
#endif
  for (; x < n; ++x) out[x] = k.Narrow(LoadWord(words + 4 * x) & 0x00FFFFFFu);
}

}  // namespace bitmap_rows
