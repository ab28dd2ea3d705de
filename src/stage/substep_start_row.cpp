/*
 * Keeps, per thread, the characters whose sub-step start may do something, plus a snapshot of what
 * must stay unchanged for that row to hold: the stage object, its sub-step total, the character
 * list's change count and size, and both scroll positions as bits. TakeSubStepStartRow fills the
 * row and the snapshot. UseSubStepStartRow hands the row out at most once, and only if every
 * snapshot value still matches and full scans are off. DropSubStepStartRow discards it.
 */
#include "stage/substep_start_row.h"

#include <bit>
#include <limits>

#include "objects/chara.h"
#include "objects/play_objects.h"
#include "objects/screen_origin.h"
#include "objects/stage_state.h"
#include "stage/block_charas.h"
#include "stage/full_scans.h"
#include "stage/kept_row.h"

namespace {

// The row and what tells that it still holds. Per thread, keeping its capacity, so that a sub-step
// allocates nothing once it has grown to the stage.
struct cStartRow {
  // The busy characters' positions, filled by TakeKeptRow; aMerged is its working vector, kept
  // only for its capacity.
  std::vector<cCharaList::iterator> aBusy;
  std::vector<size_t> aMerged;
  bool bTaken = false;
  const cStageState* lpStage = nullptr;
  int32_t nSubStepTotal = 0;
  uint64_t nChanges = 0;
  size_t nListSize = 0;
  uint64_t nScrollX = 0;
  uint64_t nScrollY = 0;
};
thread_local cStartRow t_StartRow;

// Bit patterns, not values, are compared, so -0.0 differs from 0.0 and a NaN matches itself.
uint64_t StartBitsOf(double v) { return std::bit_cast<uint64_t>(v); }

}  // namespace

bool SubStepStartIsIdle(const cChara& chara, bool screenRects, const cScreenOrigin& origin) {
  if (chara.m_bActing || chara.m_Type.m_bBlockChara) return false;
  // The int32 maximum stands for no lifetime; any other value is still counting down.
  if (chara.m_nLifetime != std::numeric_limits<int32_t>::max()) return false;
  if (chara.m_nInvincible > 0 || !chara.m_InvincibleFrom.empty()) return false;
  if ((chara.m_bContactLeft | chara.m_bContactRight | chara.m_bContactTop | chara.m_bContactBottom) != 0) return false;
  // Any set bit means a toucher, so a -0.0 toucher also keeps the character busy.
  if ((StartBitsOf(chara.m_dToucherLeft) | StartBitsOf(chara.m_dToucherRight) | StartBitsOf(chara.m_dToucherTop) |
       StartBitsOf(chara.m_dToucherBottom)) != 0)
    return false;
  const cDblRect& prev = chara.m_PrevRect;
  if (StartBitsOf(prev.left) != StartBitsOf(chara.m_dX) || StartBitsOf(prev.top) != StartBitsOf(chara.m_dY) ||
      StartBitsOf(prev.right) != StartBitsOf(chara.m_dX2) || StartBitsOf(prev.bottom) != StartBitsOf(chara.m_dY2))
    return false;
  // Without screen rectangles the start has no screen rectangle to refresh, so no check is needed.
  if (!screenRects) return true;
  const cIntRect rect = chara.ScreenRectFrom(origin);
  const cIntRect& now = chara.m_ScreenRect;
  return rect.left == now.left && rect.top == now.top && rect.right == now.right && rect.bottom == now.bottom;
}

void TakeSubStepStartRow(const cStageState& stage, const std::vector<cCharaList::iterator>& positions,
                         const std::vector<size_t>& busyFirst, const std::vector<size_t>& busySecond) {
  cStartRow& row = t_StartRow;
  TakeKeptRow(positions, busyFirst, busySecond, row.aMerged, row.aBusy);
  row.bTaken = true;
  row.lpStage = &stage;
  row.nSubStepTotal = stage.m_nSubStepTotal;
  row.nChanges = CharaListChanges();
  row.nListSize = g_CharaList.size();
  row.nScrollX = StartBitsOf(stage.m_ScrollX.m_dPosition);
  row.nScrollY = StartBitsOf(stage.m_ScrollY.m_dPosition);
}

void DropSubStepStartRow() { t_StartRow.bTaken = false; }

const std::vector<cCharaList::iterator>* UseSubStepStartRow(const cStageState& stage) {
  cStartRow& row = t_StartRow;
  const bool holds = row.bTaken && !FullScans() && row.lpStage == &stage &&
                     row.nSubStepTotal == stage.m_nSubStepTotal && row.nChanges == CharaListChanges() &&
                     row.nListSize == g_CharaList.size() && row.nScrollX == StartBitsOf(stage.m_ScrollX.m_dPosition) &&
                     row.nScrollY == StartBitsOf(stage.m_ScrollY.m_dPosition);
  // Cleared whether or not the row holds, so a second call returns null until the next take.
  row.bTaken = false;
  return holds ? &row.aBusy : nullptr;
}
