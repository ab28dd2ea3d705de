// Internal: what the pixel loops may use beyond the baseline instruction set.
//
// The build targets plain x86-64 (SSE2). The hottest row loops also exist in an AVX2 version,
// compiled for that instruction set alone (GCC/Clang `target` attribute) and chosen at run time when
// the processor has it; they compute exactly the same pixels as the baseline loops.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QC4_GFX_AVX2 1
#include <immintrin.h>
#define QC4_TARGET_AVX2 __attribute__((target("avx2")))
#else
#define QC4_GFX_AVX2 0
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gfx {

#if QC4_GFX_AVX2
// Copies a row of `n` bytes (no overlap) with 32-byte loads and stores. A picture's rows are a few
// kilobytes long, where the library's copy may choose a string instruction that is slower on some
// processors than a plain vector loop; the bytes written are the same.
QC4_TARGET_AVX2 inline void CopyRowAvx2(uint8_t* d, const uint8_t* s, size_t n) {
  size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 32), b);
  }
  std::memcpy(d + i, s + i, n - i);
}
#endif

// Whether the AVX2 row loops run: the processor has AVX2 and they are allowed.
bool UseAvx2();
// Allows (the default) or forbids the AVX2 row loops, so that tests can compare both versions.
void AllowAvx2(bool allowed);

}  // namespace gfx
