#pragma once
// A bound on the pixels a pass of blits may cover. A stage that piles millions of objects onto the
// screen would otherwise spend seconds a frame drawing each of them over the others; while a bound is
// set, every blit deducts its clipped area from it, and a blit past what is left draws nothing (nor
// does any after it in the pass). What a blit steps besides drawing (an animation) is its caller's
// and goes on as before: only pixels are left out, and which ones follows from the blits' sizes alone.
#include <cstdint>

#include "media/graphics/surface_data.h"

struct cPixelBound {
  int64_t nLeft = 0;
  int bCut = 0;  // a blit was left out
};

// Sets the bound of the blits to come (null: none), for as long as the caller's pass lasts.
void DDSetPixelBound(cPixelBound* bound);
// Whether a blit of the clipped rectangle (x, y, w, h) on dst may draw: true without a bound, else
// when its area (within dst) fits what is left, which it then takes.
bool DDWithinPixelBound(const DDSURFACEDATA* dst, int x, int y, int w, int h);

// The bound lifted while the object lives (a draw that must be made whatever the others took), and
// set again after it.
class cPixelBoundLifted {
 public:
  cPixelBoundLifted();
  ~cPixelBoundLifted();
  cPixelBoundLifted(const cPixelBoundLifted&) = delete;
  cPixelBoundLifted& operator=(const cPixelBoundLifted&) = delete;

 private:
  cPixelBound* m_lpBound;
};
