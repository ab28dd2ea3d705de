#include "stage/kept_counts_check.h"

#include <cstdio>
#include <cstdlib>

#include "flow/living_charas.h"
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
  // The characters marked changed are counted now, as a recount of the ledger counts them: the next
  // check finds any change not marked since (a stage far below the ledger's limit never recounts).
  g_PlayObjects.m_KeptCharas.CountBytes();
  if (blocks && charas && items && shots && charaBytes) return;
  std::fprintf(stderr, "qc4: kept counts differ from a walk after play frame %d:%s%s%s%s%s\n",
               static_cast<int>(playFrame), blocks ? "" : " active blocks", charas ? "" : " living characters",
               items ? "" : " items", shots ? "" : " shots", charaBytes ? "" : " character bytes");
}
