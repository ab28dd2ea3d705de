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

// Item types whose commands get items of their own nest them as deep as their data says (an item
// that gets another, which gets another, ...): no depth is set. But an item that gets itself would
// nest without end, one that gets itself twice would branch without end, and many flows may get such
// an item every frame. Each get also copies the item's commands, twice (the palette's entry, then the
// item made from it), and writes out their repeats: an item of a few commands may hold a quarter
// million once written out. So the work of a frame's gets, nested or not, is bounded: the commands
// each get copies and walks, by weight (CmdsWeight), its repeats written out included. A get is made
// while the frame's work is short of the bound; the last one may pass it by one item's commands. A
// chain of gets under way weighs the stack its levels take (kNestedRunWork each) against the bound,
// so that the bound, not the stack, ends a chain in every build, at 16,384 levels.
// The bound is that of the other per-frame work counts, 2^22: more than a frame could copy and walk
// in a second, so that only gets that would have held the game for longer are refused.
constexpr int64_t kMaxItemGetWorkPerFrame = int64_t{1} << 22;
constexpr cNestingLimits kItemGetLimits{kMaxItemGetWorkPerFrame, kMaxItemGetWorkPerFrame, INT64_MAX, kNestedRunWork};
// The stage's set-up, frame 0, is not a frame of play: the gets nested in each get a flow makes may
// do that much work, and all the set-up's gets together 2^25 (an item of 700 commands, its repeats
// written out, got for each of 6,000 placed characters weighs 4.2 million).
constexpr int64_t kMaxSetupItemGetWork = int64_t{1} << 25;
constexpr cNestingLimits kSetupItemGetLimits{INT64_MAX, kMaxSetupItemGetWork, kMaxItemGetWorkPerFrame, kNestedRunWork};
constexpr int32_t kSetupFrame = 0;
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

// The report of a refused get: past the frame's bound (or for want of stack, on a thread of a small
// stack).
void ReportRefusedGet(const cNestingBudget& gets, eNestingRefusal why) {
  if (why == eNestingRefusal::kStack)
    LogPrintf("item get nested %d deep, as deep as the stack has room for: not run", gets.nDepth);
  else
    LogPrintf("item get past the frame's bound (%d nested gets, work %lld in the frame): not run", gets.nNested,
              static_cast<long long>(gets.nWork));
}

}  // namespace

int CmdItemGet(cCharaBase&, const cFlowCmd& cmd) {
  std::vector<cItemType>* types = PaletteItems(VecAt(cmd.m_anParams, 0));
  cStageState* stage = g_lpSceneStage;
  if (!types || g_HeroList.empty() || !stage) return 0;
  const cNestingLimits& limits = stage->m_nFrameCount == kSetupFrame ? kSetupItemGetLimits : kItemGetLimits;
  cNestedRun run(stage->m_ItemGets, stage->m_nFrameCount, limits.Lowered(g_PlayObjects.m_nNestedWorkShift),
                 WeightOfEntry(*types, cmd.m_anParams.size() > 1 ? cmd.m_anParams[1] : 0));
  if (!run.Entered()) {
    if (run.FirstRefusal()) ReportRefusedGet(stage->m_ItemGets, run.Refusal());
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
