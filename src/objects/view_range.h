#pragma once
// The reach of the hero's view mask: the radius of the hole the mask is built with, which the hero's
// overlay also shifts by for the forward view shapes, so that both agree for any view range.
#include <algorithm>

// Largest hole radius the mask is built for, in dots. A hole this wide already shows the whole
// screen wherever the hero stands (its far corner is 800 dots away), so a larger view range (only
// damaged data gives one) changes nothing but the size of the picture, which would grow without
// bound with the range.
constexpr int kViewMaskMaxRange = 1024;

// The radius of the hole for a view range: 0 for a range of 0 or below, at most kViewMaskMaxRange.
inline int ViewMaskRadius(int viewRange) { return std::clamp(viewRange, 0, kViewMaskMaxRange); }
