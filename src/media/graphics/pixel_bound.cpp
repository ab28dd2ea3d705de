#include "media/graphics/pixel_bound.h"

#include <algorithm>

namespace {
// Installed before the game thread starts, read by it alone.
cPixelBoundHooks s_BoundHooks;
}  // namespace

cPixelBoundHooks SetPixelBoundHooks(const cPixelBoundHooks& hooks) {
  const cPixelBoundHooks previous = s_BoundHooks;
  s_BoundHooks = hooks;
  return previous;
}

bool DDWithinPixelBound(const DDSURFACEDATA* target, const DDSURFACEDATA* dst, int x, int y, int w, int h) {
  if (!s_BoundHooks.boundOf) return true;
  cPixelBound* bound = s_BoundHooks.boundOf(target);
  if (!bound) return true;
  if (bound->bCut) return false;
  // Stretched blits reach the target unclipped in Direct3D mode: only what lands on it counts.
  const int64_t width = std::max<int64_t>(0, std::min<int64_t>(int64_t{x} + w, dst->nWidth) - std::max(x, 0));
  const int64_t height = std::max<int64_t>(0, std::min<int64_t>(int64_t{y} + h, dst->nHeight) - std::max(y, 0));
  const int64_t area = width * height;
  if (area > bound->nLeft) {
    bound->bCut = 1;
    return false;
  }
  bound->nLeft -= area;
  return true;
}

bool DDPixelBoundSpent(const DDSURFACEDATA* target) {
  if (!s_BoundHooks.boundOf) return false;
  const cPixelBound* bound = s_BoundHooks.boundOf(target);
  return bound && bound->bCut;
}
