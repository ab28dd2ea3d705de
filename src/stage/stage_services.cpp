/*
 * Connects the stage scene to objects, flows, block cells and the main window through hook tables.
 * Most hooks forward straight to stage functions, and the summon hooks act only while
 * g_lpSceneStage is set. InstallStageServices takes the current stage and UI tables by swapping in
 * empty ones, overwrites the stage's entries and sets the tables back, so entries it does not
 * assign keep what was installed before. Active blocks are counted two ways: by a walk over the
 * map's cells, or from the kept set in g_ActiveBlocks, and KeptActiveBlocksMatchTheMap compares
 * the two.
 */
#include "stage/stage_services.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "core/containers.h"
#include "core/log.h"
#include "data/block_type.h"
#include "data/game_data.h"
#include "data/stage_data.h"
#include "media/sound/music_requests.h"
#include "media/sound/sound_effects.h"
#include "objects/chara.h"
#include "objects/hero.h"
#include "objects/item.h"
#include "objects/object.h"
#include "objects/play_objects.h"
#include "objects/stage_hooks.h"
#include "objects/stage_state.h"
#include "platform/messages.h"
#include "shell/main_window.h"
#include "stage/block_charas.h"
#include "stage/chara_removal.h"
#include "stage/condition_lists.h"
#include "stage/hits.h"
#include "stage/scene_stage.h"
#include "stage/summons.h"
#include "stage/view_mask.h"

namespace {

bool HookCheckFlowCondition(cFlowState& state, cCharaBase& chara) { return CheckFlowStartCondition(state, chara); }

bool HookEvalConditionList(std::vector<cCond>& conds, int mode, cCharaBase* chara, int32_t* flowVars) {
  return EvaluateConditionList(conds, mode, chara, flowVars);
}

// Does nothing when no stage is current; otherwise the stage's next character id goes to the
// summon along with the character list.
void HookSummonChara(double x, double y, cCharaType& type, const cEdShot& settings, cCharaBase* summoner) {
  if (cStageState* stage = g_lpSceneStage)
    SummonCharaInto(g_CharaList, x, y, type, settings, stage->m_nNextCharaId, summoner);
}

void HookSummonItem(double x, double y, cItemType& type, const cEdShot& settings) {
  if (cStageState* stage = g_lpSceneStage) SummonItemInto(g_ItemList, x, y, type, settings, stage->m_nNextItemId);
}

int HookSummonBlock(double x, double y, const cEdShot& settings, cBlockType& type) {
  return SummonBlockAt(x, y, settings, type);
}

bool HookIsCharaPlaceBlocked(cCharaBase& chara) { return IsCharaPlaceTaken(chara); }

// The stage's drawing builds the mask (see cViewMaskRequest); without a stage scene, at once.
void HookBuildViewMask(cHero& hero) {
  if (auto* scene = dynamic_cast<cSceneStage*>(g_lpSceneStage))
    RequestViewMask(scene->m_ViewMaskRequest, hero);
  else
    RebuildViewMask(hero);
}

bool HookBlockConditionsHold(cBlock& cell) { return CheckBlockCondition(cell); }

// The progress holds the music number and its option; these two hooks let the main window write
// the one and read the other.
void HookSetProgressMusic(int number) { g_SaveData.m_nBgm = number; }
int HookProgressMusicOption() { return g_SaveData.m_nBgmOption; }

}  // namespace

cCharaList::iterator EraseStageChara(cCharaList::iterator pos) { return RemoveCharaQuietly(pos); }

// Walks only the map proper: rows start at m_nBlockOriginY and run for the stage's height, and
// columns likewise, so the margin cells are skipped. A missing cell or graphic 0 is not counted,
// and the result is 0 without a stage.
int CountStageActiveBlocks() {
  const cStageState* stage = g_lpSceneStage;
  if (!stage) return 0;
  const int firstColumn = stage->m_nBlockOriginX;
  const int firstRow = stage->m_nBlockOriginY;
  int count = 0;
  for (int row = firstRow; row < firstRow + g_StageFile.m_nHeight; ++row) {
    for (int column = firstColumn; column < firstColumn + g_StageFile.m_nWidth; ++column) {
      cBlock* block = BlockAtCell(column, row);
      if (block && block->m_nGraphic != 0 && CheckBlockCondition(*block)) ++count;
    }
  }
  return count;
}

int CountKeptActiveBlocks() {
  if (!g_lpSceneStage) return 0;
  // Blocks without conditions are kept as a bare count; only the conditional ones are tested, each
  // read by its table index. The 64-bit sum is narrowed to int on return.
  int64_t count = g_ActiveBlocks.Always();
  for (const int32_t index : g_ActiveBlocks.Conditional())
    if (CheckBlockCondition(g_BlockTable.Read(index))) ++count;
  return static_cast<int>(count);
}

bool KeptActiveBlocksMatchTheMap() {
  const cStageState* stage = g_lpSceneStage;
  if (!stage) return true;
  int64_t always = 0;
  std::vector<int32_t> conditional;
  // A conditional block is listed by its table index, the row shifted left by the row shift plus
  // the column. With shift 7, row 12 and column 15 give 1551. std::equal compares this row-by-row
  // list in order against the set's ascending order, so both must hold the same indexes in the
  // same order.
  const int shift = stage->BlockRowShift();
  for (int row = stage->m_nBlockOriginY; row < stage->m_nBlockOriginY + g_StageFile.m_nHeight; ++row) {
    for (int column = stage->m_nBlockOriginX; column < stage->m_nBlockOriginX + g_StageFile.m_nWidth; ++column) {
      const cBlock* block = BlockAtCell(column, row);
      if (!block || block->m_nGraphic == 0) continue;
      if (block->m_aConds.empty())
        ++always;
      else
        conditional.push_back(static_cast<int32_t>((static_cast<int64_t>(row) << shift) + column));
    }
  }
  const std::set<int32_t>& kept = g_ActiveBlocks.Conditional();
  return always == g_ActiveBlocks.Always() &&
         std::equal(conditional.begin(), conditional.end(), kept.begin(), kept.end());
}

// The option goes into the progress before pending sound requests are sent and the music message
// goes out. SendMessage returns only after the main window has handled WM_PLAYBGM.
void RequestStageBgm(int number, int option) {
  g_SaveData.m_nBgmOption = option;
  SendSoundRequests();
  SendMessage(g_hMainWnd.load(), WM_PLAYBGM, kBgmSituationStage, number);
}

void InstallStageServices() {
  cStageHooks hooks = SetStageHooks(cStageHooks());
  hooks.checkFlowCondition = HookCheckFlowCondition;
  hooks.evalConditionList = HookEvalConditionList;
  hooks.summonChara = HookSummonChara;
  hooks.summonItem = HookSummonItem;
  hooks.summonBlock = HookSummonBlock;
  hooks.eraseChara = EraseStageChara;
  hooks.isCharaPlaceBlocked = HookIsCharaPlaceBlocked;
  // Objects get the count from the kept set, not the map walk of CountStageActiveBlocks.
  hooks.countActiveBlocks = CountKeptActiveBlocks;
  hooks.buildViewMask = HookBuildViewMask;
  hooks.requestBgmByNumber = RequestStageBgm;
  hooks.takeItem = TakeStageItem;
  SetStageHooks(hooks);

  SetBlockHooks(cBlockHooks{HookBlockConditionsHold});

  // The UI table is updated the same way, and only its two progress-music entries are replaced.
  cUiHooks ui = SetUiHooks(cUiHooks());
  ui.setProgressMusic = HookSetProgressMusic;
  ui.progressMusicOption = HookProgressMusicOption;
  SetUiHooks(ui);
}
