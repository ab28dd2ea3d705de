#pragma once
// What the screen rectangles and the on-screen tests read of the stage's scroll, taken once for a
// pass over many objects: the scroll does not move while such a pass runs, and each object then
// costs its own arithmetic alone (a crowded stage refreshes thousands of rectangles a sub-step).
#include <cstdint>

#include "core/numbers.h"
#include "objects/cell_math.h"
#include "objects/object.h"
#include "objects/scroll_axis.h"

struct cScreenOrigin {
  double dX = 0.0;  // the view's top-left in map dots
  double dY = 0.0;
  int32_t nX = 0;  // the same truncated
  int32_t nY = 0;
  bool bAutoX = false;  // the automatic scroll moves the view along the axis now
  bool bAutoY = false;
};

inline cScreenOrigin ScreenOriginOf(const cScrollAxis& x, const cScrollAxis& y) {
  cScreenOrigin origin;
  origin.dX = x.m_dPosition;
  origin.dY = y.m_dPosition;
  origin.nX = TruncToInt(origin.dX);
  origin.nY = TruncToInt(origin.dY);
  origin.bAutoX = RunningAutoScroll(x) != 0;
  origin.bAutoY = RunningAutoScroll(y) != 0;
  return origin;
}

// The truncations differ by case on purpose: what is drawn where depends on them to the dot. Edges
// are held within kFarDots of the view: an object may lie billions of dots away.
inline void cObject::UpdateScreenRectFrom(const cScreenOrigin& origin) {
  if (!m_bGravityFree) {
    m_ScreenRect.left = HoldWithinFar(TruncToInt(m_dX - m_nHitOffsetX - origin.nX));
  } else if (origin.bAutoX) {
    m_ScreenRect.left = HoldWithinFar(m_bSyncScroll ? int64_t{TruncToInt(m_dX - origin.dX)} - m_nHitOffsetX
                                                    : TruncToInt(m_dX - m_nHitOffsetX - origin.nX));
  } else {
    m_ScreenRect.left = HoldWithinFar(int64_t{TruncToInt(m_dX)} - origin.nX - m_nHitOffsetX);
  }
  m_ScreenRect.right = SaturateToInt(int64_t{m_ScreenRect.left} + m_nGraphicWidth - 1);
  if (!m_bGravityFree)
    m_ScreenRect.top = HoldWithinFar(TruncToInt(m_dY - m_nHitOffsetY - origin.nY));
  else if (origin.bAutoY)
    m_ScreenRect.top = HoldWithinFar(int64_t{TruncToInt(m_dY - origin.dY)} - m_nHitOffsetY + 1);
  else
    m_ScreenRect.top = HoldWithinFar(int64_t{TruncToInt(m_dY)} - origin.nY - m_nHitOffsetY);
  m_ScreenRect.bottom = SaturateToInt(int64_t{m_ScreenRect.top} + m_nGraphicHeight - 1);
  SearchKeyMayHaveChanged();
}
