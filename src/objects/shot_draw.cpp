// Shots against the map's blocks, and drawing shots and sword swings.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "media/graphics/blit.h"
#include "media/graphics/draw_trace.h"
#include "media/graphics/pixel_bound.h"
#include "media/graphics/surface_table.h"
#include "objects/graphic_source.h"
#include "objects/object_bounds.h"
#include "objects/shot.h"
#include "objects/sword_entry.h"

namespace {

std::vector<DDSURFACEDATA>* g_lpSwordSurfaces = nullptr;

bool SolidCellAt(double x, double y, int kind) {
  cBlock* block = BlockAtCell(TruncToInt(x) >> 5, TruncToInt(y) >> 5);
  return block && GetBlockContact(*block, kind) != 0;
}

// Where the steps of a walk over count cells stop: a coordinate at or past it names a cell past the
// last one (one beyond the int range the cell of the high edge, which is added anyway).
double WalkEnd(int32_t count) { return std::min(static_cast<double>(count) * 32, 2147483648.0); }

// The cells from 0 up to count that the walk from a low edge to a high one names: the coordinates
// in steps of 32, the last one on the high edge, each naming the cell of its whole dot / 32;
// ascending, and a cell as often as steps land in it (the high edge mostly lands in the cell of
// the step before it): each landing asks the cell's block again, and a block's conditions may draw
// a random number on every asking. Coordinates before the first cell or past the last name no
// block and ask nothing, so the walk passes over them in one step: a shot blown up to a huge box
// would otherwise step through (and hold) millions of cells outside the map for every test. The
// step over lands exactly on the coordinate the steps reach (below 2^53 adding multiples of 32 to
// a negative coordinate toward zero is exact); an edge so far out that steps of 32 no longer tell
// coordinates apart (or an endless one) starts the walk at the dot before the first cell, where
// stepping would have hung.
std::vector<int32_t> CellsWalked(double low, double high, int32_t count) {
  std::vector<int32_t> cells;
  auto add = [&](double v) {
    const int32_t cell = TruncToInt(v) >> 5;
    if (cell >= 0 && cell < count) cells.push_back(cell);
  };
  const double end = WalkEnd(count);
  double v = low;
  if (v <= -1 && v < high) {
    v += 32 * std::floor((-1 - v) / 32);
    if (!(v > -33 && v <= -1)) v = -1;
  }
  for (; v < high && v < end; v += 32) add(v);
  add(high);
  return cells;
}

// At most how many of the cells from 0 up to count the walk from low to high names: the high edge,
// and one a step of 32 that lands in them. Only steps after the dot -1 (a step in (-1, 0) names cell
// 0) and before the end coordinate do, so only the part of the walk over the map counts: count + 1
// steps at most, and a walk beside the map (or not a number, or running backwards) names the high
// edge alone.
int64_t CellsWalkedAtMost(double low, double high, int32_t count) {
  const double first = std::max(low, -1.0);
  const double last = std::min(high, WalkEnd(count));
  if (!(last > first)) return 1;
  return 1 + static_cast<int64_t>(std::min(static_cast<double>(count) + 1, std::floor((last - first) / 32) + 1));
}

}  // namespace

void UseSwordSurfaces(std::vector<DDSURFACEDATA>* surfaces) { g_lpSwordSurfaces = surfaces; }

bool cShot::ShotHitsBlock() const {
  if (m_Settings.m_bThroughBlocks == 1) return false;
  const cDblRect& r = m_HitBox.rect;
  if (m_HitBox.nWidth > 32) {
    // A wide shot can straddle a block with its corners free: every cell under it counts. The
    // frame's shots test a bounded number of cells, counted before the walk is made.
    const int64_t columnsAtMost = CellsWalkedAtMost(r.left, r.right, BlockColumns());
    const int64_t rowsAtMost = CellsWalkedAtMost(r.top, r.bottom, BlockRows());
    if (!RoomForShotCells(columnsAtMost * rowsAtMost + columnsAtMost + rowsAtMost)) return false;
    const std::vector<int32_t> columns = CellsWalked(r.left, r.right, BlockColumns());
    if (columns.empty()) return false;
    const std::vector<int32_t> rows = CellsWalked(r.top, r.bottom, BlockRows());
    for (int32_t column : columns)
      for (int32_t row : rows) {
        cBlock* block = BlockAtCell(column, row);
        if (block && GetBlockContact(*block, m_nKind) != 0) return true;
      }
    return false;
  }
  for (double x : {r.left, r.right})
    for (double y : {r.top, r.bottom})
      if (SolidCellAt(x, y, m_nKind)) return true;
  return false;
}

void cShot::StepPastPixelBound(int hold) {
  if (!m_Settings.m_bHidden && m_bIsShot) StepCells(hold);
}

void cShot::DrawShot(DDSURFACEDATA* target, int hold) {
  if (m_Settings.m_bHidden) return;
  // Past the frame's bound on pixels a blit would draw nothing (a draw trace lists it still): a shot
  // only steps its animation. Its screen rectangle is left as it was: only drawing reads it, after
  // making it anew.
  if (DDPixelBoundSpent(target) && !DDTracing()) {
    StepPastPixelBound(hold);
    return;
  }
  DrawShotWithinBound(target, hold);
}

void cShot::DrawShotWithinBound(DDSURFACEDATA* target, int hold) {
  if (m_Settings.m_bHidden) return;
  UpdateScreenRect();
  const int x = m_ScreenRect.left;
  const int y = m_ScreenRect.top;
  const int scale = m_Settings.m_nSize > 0 ? m_Settings.m_nSize : 1;
  if (m_bIsShot) {
    const int pattern = StepCells(hold);
    const int g = m_Settings.m_nGraphic;
    const int sx = (pattern + (g / 30) * 2) * 16;
    const int sy = (g % 30) * 16;
    DDSURFACEDATA* source = &g_GameSurfaces[SurfaceSlotFor(kSlotShotSheet + m_nFacing, m_nFacing)];
    if (scale > 1)
      DDBltStretch(target, x, y, m_nGraphicWidth, m_nGraphicHeight, source, sx, sy, 16, 16, 1);
    else
      DDBlt(target, x, y, 16, 16, source, sx, sy, 1);
    return;
  }
  const cSwordTypeData* type = SwordTypeOf(m_Settings.m_nTrajectory);
  if (!type || m_nSwordFrame < 0 || static_cast<size_t>(m_nSwordFrame) >= type->m_aEntries.size()) return;
  const cSwordEntry& entry = type->m_aEntries[static_cast<size_t>(m_nSwordFrame)];
  const size_t slot =
      static_cast<size_t>(m_Settings.m_nTrajectory) * 4 + static_cast<size_t>(m_nFacing) + (scale > 1 ? 2 : 0);
  DDSURFACEDATA* source = g_lpSwordSurfaces && slot < g_lpSwordSurfaces->size() ? &(*g_lpSwordSurfaces)[slot] : nullptr;
  const int w = SwordEntryWidth(entry);
  const int h = SwordEntryHeight(entry);
  if (scale > 1)
    DDBltStretch(target, x, y, m_nGraphicWidth, m_nGraphicHeight, source, SwordEntryCellX(entry),
                 SwordEntryCellY(entry), w, h, 1);
  else
    DDBlt(target, x, y, w, h, source, SwordEntryCellX(entry), SwordEntryCellY(entry), 1);
}
