#pragma once
// The hero's view mask: a dark picture with a transparent hole of the hero's view range around its
// centre, which the hero's overlay drawing lays over the stage so that the hero sees only that far.
#include <cstdint>

#include "objects/view_range.h"

class cHero;

// Surface slots of the mask and of the work surface its round hole is cut from.
constexpr int kSlotViewMask = 66;
constexpr int kSlotViewHole = 67;

// Rebuilds the mask for the hero's view range and view shape: (1280 + 2r) x (960 + 2r) dots of
// palette colour 16; a disc for shapes 1 and 2, a square for the others; no hole for a range of 0.
// A mask that cannot be made is an out-of-memory stop.
void RebuildViewMask(const cHero& hero);

// A rebuild asked for by the hero's view changing waits for the frame's drawing, the only reader of
// the mask: a game's flows can change the view thousands of times a frame, and each rebuild fills a
// surface of over a million dots. The request keeps the range and shape it was asked with, as a
// rebuild at once would have used them; the drawing builds the last one asked.
struct cViewMaskRequest {
  int32_t bPending = 0;
  int32_t nViewRange = 0;
  int32_t nViewMode = 0;
};
void RequestViewMask(cViewMaskRequest& request, const cHero& hero);
// Builds the requested mask, if one waits.
void BuildRequestedViewMask(cViewMaskRequest& request);
