/*
 * Keeps a per-thread row of drawable character positions taken by the activity pass, and hands it
 * to drawing only while it still holds. It holds only for the same stage and sub-step total, while
 * full scans are off, while the list has only grown at its end since the mark, and while the
 * drawable change count is unchanged. Before TakeDrawableRow runs, DrawableRow gives null.
 */
#include "stage/drawable_row.h"

#include <cstdint>

#include "objects/chara.h"
#include "objects/play_objects.h"
#include "objects/stage_state.h"
#include "stage/full_scans.h"
#include "stage/kept_row.h"

namespace {

// Per thread, keeping its capacity.
struct cDrawableRow {
  std::vector<cCharaList::iterator> aDrawable;
  std::vector<size_t> aMerged;
  bool bTaken = false;
  const cStageState* lpStage = nullptr;
  int32_t nSubStepTotal = 0;
  cCharaListMark listMark;
  uint64_t nDrawableChanges = 0;
};
thread_local cDrawableRow t_DrawableRow;

}  // namespace

// A character counts if it is defeated, on screen or acting.
bool CharaMayDraw(const cChara& chara) { return chara.m_bDead || chara.m_bOnScreen || chara.m_bActing; }

void TakeDrawableRow(const cStageState& stage, const std::vector<cCharaList::iterator>& positions,
                     const std::vector<size_t>& drawableFirst, const std::vector<size_t>& drawableSecond) {
  cDrawableRow& row = t_DrawableRow;
  TakeKeptRow(positions, drawableFirst, drawableSecond, row.aMerged, row.aDrawable);
  row.bTaken = true;
  row.lpStage = &stage;
  row.nSubStepTotal = stage.m_nSubStepTotal;
  // The mark records the list's size now, so summons added after it still let the row hold.
  row.listMark = g_PlayObjects.m_CharaListGrowth.Mark(g_CharaList.size());
  row.nDrawableChanges = g_PlayObjects.m_nDrawableChanges;
}

const std::vector<cCharaList::iterator>* DrawableRow(const cStageState& stage) {
  const cDrawableRow& row = t_DrawableRow;
  const bool holds = row.bTaken && !FullScans() && row.lpStage == &stage &&
                     row.nSubStepTotal == stage.m_nSubStepTotal &&
                     g_PlayObjects.m_CharaListGrowth.OnlyGrewSince(row.listMark, g_CharaList.size()) &&
                     row.nDrawableChanges == g_PlayObjects.m_nDrawableChanges;
  return holds ? &row.aDrawable : nullptr;
}
