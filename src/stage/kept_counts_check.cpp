#include "stage/kept_counts_check.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/cond.h"
#include "data/flow.h"
#include "flow/living_charas.h"
#include "objects/chara.h"
#include "objects/play_objects.h"
#include "objects/stage_state.h"
#include "stage/shot_state_hash.h"
#include "stage/stage_services.h"
#include "stage/state_hash.h"

namespace {

bool CheckAsked() {
  static const bool asked = std::getenv("QC4_CHECK_KEPT_COUNTS") != nullptr;
  return asked;
}

// A character's drawing flags cover what they stand for: a gauge whose timer runs shows it may show,
// an item carried shows its icon may show.
bool DrawingFlagsCoverTheCharas() {
  for (const cChara& chara : g_CharaList) {
    const bool gaugeRuns = chara.m_HpGauge.nShowTimer > 0 || chara.m_SpGauge.nShowTimer > 0;
    if ((gaugeRuns && !chara.m_bGaugeMayShow) || (chara.m_Item.m_bActive && !chara.m_bItemMayShow)) return false;
  }
  return true;
}

bool AnyMayShowArea(const std::vector<cCond>& conds) {
  for (const cCond& cond : conds)
    if (MayShowDistanceArea(cond)) return true;
  return false;
}

// While no condition that may show a distance area was counted, no character holds one: the areas'
// display leaves the characters unwalked then.
bool NoAreaConditionUncounted() {
  if (ShownDistanceCondsMade() != 0) return true;
  for (const cChara& chara : g_CharaList) {
    if (AnyMayShowArea(chara.m_Type.m_aConds)) return false;
    for (const cFlowState& state : chara.m_aFlowStates)
      if (state.m_lpFlow && AnyMayShowArea(state.m_lpFlow->m_aConds)) return false;
  }
  return true;
}

}  // namespace

bool KeptCountsChecked() { return CheckAsked(); }

void CheckKeptCounts(int32_t playFrame) {
  const cStageState* stage = g_lpSceneStage;
  if (!CheckAsked() || !stage) return;
  const bool blocks = KeptActiveBlocksMatchTheMap();
  const bool charas = LivingTallyMatchesCharas(*stage);
  const bool items =
      g_PlayObjects.m_KeptItems.MatchesList(g_ItemList) && g_PlayObjects.m_KeptItems.HashMemosMatch<cStateHash>();
  const bool shots =
      stage->m_KeptShots.MatchesList(stage->m_ShotList) && stage->m_KeptShots.HashMemosMatch<cStateHash>(AddShotToHash);
  const bool charaBytes = g_PlayObjects.m_KeptCharas.MatchesList(g_CharaList);
  const bool drawing = DrawingFlagsCoverTheCharas() && NoAreaConditionUncounted();
  // The characters marked changed are counted now, as a recount of the ledger counts them: the next
  // check finds any change not marked since (a stage far below the ledger's limit never recounts).
  g_PlayObjects.m_KeptCharas.CountBytes();
  if (blocks && charas && items && shots && charaBytes && drawing) return;
  std::fprintf(stderr, "qc4: kept counts differ from a walk after play frame %d:%s%s%s%s%s%s\n",
               static_cast<int>(playFrame), blocks ? "" : " active blocks", charas ? "" : " living characters",
               items ? "" : " items", shots ? "" : " shots", charaBytes ? "" : " character bytes",
               drawing ? "" : " drawing flags");
}
