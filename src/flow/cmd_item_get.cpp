// "アイテムの取得": the hero runs an item type's commands as if it had taken such an item.
#include <cstdint>
#include <vector>

#include "core/containers.h"
#include "core/log.h"
#include "data/palette.h"
#include "data/stage_data.h"
#include "flow/object_cmds.h"
#include "objects/cmd_weight.h"
#include "objects/hero.h"
#include "objects/item.h"
#include "objects/nesting_budget.h"
#include "objects/play_objects.h"
#include "objects/stage_state.h"

namespace {

// Item types whose commands get items of their own could nest without end (an item that gets
// itself), or branch without end (one that gets itself twice), and many flows may get such an item
// every frame. Each get also copies the item's commands, twice (the palette's entry, then the item
// made from it), and writes out their repeats: an item of a few commands may hold a quarter million
// once written out, and a frame may get it thousands of times. So the nesting and the gets nested in
// one frame are bounded, and the work of the frame's gets, nested or not: the commands each get
// copies and walks, by weight (CmdsWeight), its repeats written out included. A get is made while
// the frame's work is short of the bound; the last one may pass it by one item's commands. The
// stage's set-up is one frame for this count: its gets may weigh as much as one frame of play's, so
// that it too takes well under a second (an item of 50 commands weighs 100 a get: some 5,000 gets).
constexpr cNestingLimits kItemGetLimits{64, 4096, int64_t{1} << 18, int64_t{1} << 19};

// The weight of the palette's entry a get copies and walks (the entry an out-of-range index falls
// back to, found without reporting it: the get reports it when it runs).
int64_t WeightOfEntry(const std::vector<cItemType>& types, int32_t index) {
  if (types.empty()) return 0;
  const bool inRange = index >= 0 && static_cast<size_t>(index) < types.size();
  return CmdsWeight(types[inRange ? static_cast<size_t>(index) : 0].m_aCmds);
}

std::vector<cItemType>* PaletteItems(int palette) {
  if (palette == 0) return &g_CommonPalette.m_aItemTypes;
  if (palette == 1) return &g_StageFile.m_aPalItems;
  return nullptr;
}

}  // namespace

int CmdItemGet(cCharaBase&, const cFlowCmd& cmd) {
  std::vector<cItemType>* types = PaletteItems(VecAt(cmd.m_anParams, 0));
  cStageState* stage = g_lpSceneStage;
  if (!types || g_HeroList.empty() || !stage) return 0;
  cNestedRun run(stage->m_ItemGets, stage->m_nFrameCount, kItemGetLimits,
                 WeightOfEntry(*types, cmd.m_anParams.size() > 1 ? cmd.m_anParams[1] : 0));
  if (!run.Entered()) {
    if (run.FirstRefusal())
      LogPrintf("item get nested %d deep (%d nested gets, work %lld in the frame): not run", stage->m_ItemGets.nDepth,
                stage->m_ItemGets.nNested, static_cast<long long>(stage->m_ItemGets.nWork));
    return 0;
  }
  cItemType type = VecAt(*types, VecAt(cmd.m_anParams, 1));  // the palette's entry stays as it is
  cItem item;
  item.InitItem(0, type, 0);
  run.CountWork(CmdsWeight(item.m_Type.m_aCmds));
  const int result = g_HeroList[0].RunItemCommands(item);
  // Only a decided end is written: "nothing happened" must not undo a clear decided earlier.
  if (result != kEndNone) stage->m_nEndRequest = result;
  return result;
}
