#include "media/graphics/pixel_bound.h"

#include <algorithm>

namespace {
// Only the game thread draws; the bound lives in its caller's pass.
cPixelBound* g_lpPixelBound = nullptr;
}  // namespace

void DDSetPixelBound(cPixelBound* bound) { g_lpPixelBound = bound; }

bool DDWithinPixelBound(const DDSURFACEDATA* dst, int x, int y, int w, int h) {
  cPixelBound* bound = g_lpPixelBound;
  if (!bound) return true;
  if (bound->bCut) return false;
  // Stretched blits reach the target unclipped in Direct3D mode: only what lands on it counts.
  const int64_t width = std::max(0, std::min(x + w, dst->nWidth) - std::max(x, 0));
  const int64_t height = std::max(0, std::min(y + h, dst->nHeight) - std::max(y, 0));
  const int64_t area = width * height;
  if (area > bound->nLeft) {
    bound->bCut = 1;
    return false;
  }
  bound->nLeft -= area;
  return true;
}

cPixelBoundLifted::cPixelBoundLifted() : m_lpBound(g_lpPixelBound) { g_lpPixelBound = nullptr; }
cPixelBoundLifted::~cPixelBoundLifted() { g_lpPixelBound = m_lpBound; }
