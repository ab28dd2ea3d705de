#pragma once
// The hero's view mask: a dark picture with a transparent hole of the hero's view range around its
// centre, which the hero's overlay drawing lays over the stage so that the hero sees only that far.
#include "objects/view_range.h"

class cHero;

// Surface slots of the mask and of the work surface its round hole is cut from.
constexpr int kSlotViewMask = 66;
constexpr int kSlotViewHole = 67;

// Rebuilds the mask for the hero's view range and view shape: (1280 + 2r) x (960 + 2r) dots of
// palette colour 16; a disc for shapes 1 and 2, a square for the others; no hole for a range of 0.
// A mask that cannot be made is an out-of-memory stop.
void RebuildViewMask(cHero& hero);
