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
inline cIntRect cObject::ScreenRectFrom(const cScreenOrigin& origin) const {
  cIntRect rect;
  if (!m_bGravityFree) {
    rect.left = HoldWithinFar(TruncToInt(m_dX - m_nHitOffsetX - origin.nX));
  } else if (origin.bAutoX) {
    rect.left = HoldWithinFar(m_bSyncScroll ? int64_t{TruncToInt(m_dX - origin.dX)} - m_nHitOffsetX
                                            : TruncToInt(m_dX - m_nHitOffsetX - origin.nX));
  } else {
    rect.left = HoldWithinFar(int64_t{TruncToInt(m_dX)} - origin.nX - m_nHitOffsetX);
  }
  rect.right = SaturateToInt(int64_t{rect.left} + m_nGraphicWidth - 1);
  if (!m_bGravityFree)
    rect.top = HoldWithinFar(TruncToInt(m_dY - m_nHitOffsetY - origin.nY));
  else if (origin.bAutoY)
    rect.top = HoldWithinFar(int64_t{TruncToInt(m_dY - origin.dY)} - m_nHitOffsetY + 1);
  else
    rect.top = HoldWithinFar(int64_t{TruncToInt(m_dY)} - origin.nY - m_nHitOffsetY);
  rect.bottom = SaturateToInt(int64_t{rect.top} + m_nGraphicHeight - 1);
  return rect;
}

inline void cObject::UpdateScreenRectFrom(const cScreenOrigin& origin) {
  m_ScreenRect = ScreenRectFrom(origin);
  SearchKeyMayHaveChanged();
}

inline void cObject::RefreshScreenRectFrom(const cScreenOrigin& origin) {
  const cIntRect rect = ScreenRectFrom(origin);
  const cIntRect& now = m_ScreenRect;
  if (rect.left == now.left && rect.top == now.top && rect.right == now.right && rect.bottom == now.bottom) return;
  m_ScreenRect = rect;
  SearchKeyMayHaveChanged();
}
