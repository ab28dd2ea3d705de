#pragma once
// A bound on the pixels the blits of a drawn frame may cover. A stage that piles millions of objects
// or effects onto the screen, or stretches them a hundredfold over it, would otherwise spend seconds
// a frame drawing each of them over the others. The bound is the frame drawer's, which says through
// the hooks which target it holds for while its counted passes draw: every blit onto that target
// deducts the area it covers there (clipped to the target) from it, and a blit past what is left
// draws nothing, nor does any after it in the frame. What a blit steps besides drawing (an
// animation) is its caller's and goes on as before: only pixels are left out, and which ones follows
// from the blits' sizes alone.
#include <cstdint>

#include "media/graphics/surface_data.h"

struct cPixelBound {
  int64_t nLeft = 0;
  int bCut = 0;  // a blit was left out
};

// Where the bound of the blits to come is found. Without hooks nothing is bounded.
struct cPixelBoundHooks {
  // The bound blits onto `target` count against now, or null when they are not counted.
  cPixelBound* (*boundOf)(const DDSURFACEDATA* target) = nullptr;
};
// Installs the hooks; returns the ones they replace.
cPixelBoundHooks SetPixelBoundHooks(const cPixelBoundHooks& hooks);

// Whether a blit of the rectangle (x, y, w, h) onto dst may draw. `target` is the surface the caller
// named, which dst may stand in for (the virtual back buffer of a screen effect): true when its
// blits are not counted, else when the rectangle's area within dst fits what is left of the bound,
// which it then takes.
bool DDWithinPixelBound(const DDSURFACEDATA* target, const DDSURFACEDATA* dst, int x, int y, int w, int h);

// Whether the blits onto `target` count against a bound already past, so that each of them draws
// nothing: a caller with many to make may leave them out (what it steps besides still goes on).
bool DDPixelBoundSpent(const DDSURFACEDATA* target);
