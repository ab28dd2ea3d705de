// The action commands that fire: "ショット" (a shot pattern once per frame), "ソード" (one sword
// swing at the first call) and the three summons (the pattern loop placing blocks, characters or
// items once per frame).
#include <iterator>

#include "core/containers.h"
#include "core/log.h"
#include "data/flow_cmd.h"
#include "flow/action_cmds.h"
#include "flow/cmd_tables.h"
#include "flow/living_charas.h"
#include "objects/chara.h"
#include "objects/flow_state.h"
#include "objects/object_bounds.h"
#include "objects/play_objects.h"
#include "objects/shot.h"
#include "objects/shot_pattern.h"
#include "objects/stage_hooks.h"
#include "objects/stage_physics.h"
#include "objects/stage_state.h"
#include "objects/sword_entry.h"

namespace {

const cEdShot* ShotSettingsOf(const cCmdState& state) {
  const cFlowCmd* cmd = state.Cmd();
  return cmd && cmd->m_pShot ? cmd->m_pShot.get() : nullptr;
}

}  // namespace

int CmdShot(cCharaBase& actor, cCmdState& state) {
  if (!TakeFrameTurn(state)) return 0;
  const cEdShot* settings = ShotSettingsOf(state);
  cStageState* stage = g_lpSceneStage;
  if (!settings || !stage) return 0;
  PlayCmdSound(actor, *state.Cmd(), 1);
  StepShotPattern(stage->m_ShotList, actor, state, *settings);
  return 0;
}

int CmdSword(cCharaBase& actor, cCmdState& state) {
  if (!state.m_bStarted) {
    state.m_bStarted = 1;
    const cEdShot* settings = ShotSettingsOf(state);
    cStageState* stage = g_lpSceneStage;
    if (settings && stage) {
      PlayCmdSound(actor, *state.Cmd(), 1);
      // A sword type without entries (or missing) is reported and no swing is made.
      if (SwordEntryOf(settings->m_nTrajectory, 0) && RoomForShot()) {
        // A swing is its owner's attack as a shot is: its hits fire the owner's triggers.
        SHOTLAUNCH launch;
        launch.bCountsForOwner = 1;
        cShot& shot = stage->m_ShotList.emplace_back();
        shot.InitShot(stage->m_nNextShotId, actor, kCmdKindSword, *settings, launch);
        ++stage->m_nNextShotId;
        shot.m_bErase = 0;
        shot.RegisterShotLinks();
        VecAt(stage->m_aShotGroups, shot.m_nKind).push_back(&shot);
        KeepMadeShot(shot);
        stage->m_KeptShots.ShotListed(std::prev(stage->m_ShotList.end()));
      }
    }
  }
  return ++state.m_nCalls;
}

int CmdSummonBlock(cCharaBase& actor, cCmdState& state) {
  if (!TakeFrameTurn(state)) return 0;
  const cEdShot* settings = ShotSettingsOf(state);
  if (!settings) return 0;
  const cFlowCmd& cmd = *state.Cmd();
  // The map's active blocks are counted before the summon and, when its count is stored, after it.
  // The count is kept as cells change; only the blocks with appearance conditions are tested again.
  const int64_t counts = Param(cmd, 0) != 0 ? 2 : 1;
  if (!RoomToWalkCells(counts * static_cast<int64_t>(g_ActiveBlocks.Conditional().size()))) return 0;
  PlayCmdSound(actor, cmd, 1);
  const int before = CountActiveBlocks();
  SummonBlockPattern(actor, state, *settings);
  if (Param(cmd, 0) != 0) StoreFlowResult(CountActiveBlocks() - before);
  return 0;
}

int CmdSummonChara(cCharaBase& actor, cCmdState& state) {
  if (!TakeFrameTurn(state)) return 0;
  const cEdShot* settings = ShotSettingsOf(state);
  if (!settings) return 0;
  const cFlowCmd& cmd = *state.Cmd();
  cStageState* stage = g_lpSceneStage;
  if (!stage) return 0;
  // When its count is stored, the living characters are counted before the summon and after it:
  // each count looks at the characters summoned in the sub-step, the others are kept counted. Those
  // summoned in the sub-step are tested by their appearance conditions, which may draw random
  // numbers: a summon storing no count counts nothing, as counting by the activity flags drew none.
  const bool stores = Param(cmd, 0) != 0;
  if (stores && !RoomToWalkObjects(2 * static_cast<int64_t>(CharasACountLooksAt(*stage)))) return 0;
  PlayCmdSound(actor, cmd, 1);
  const int before = stores ? CountLivingCharas(*stage) : 0;
  SummonCharaPattern(actor, state, *settings);
  if (stores) StoreFlowResult(CountLivingCharas(*stage) - before);
  return 0;
}

int CmdSummonItem(cCharaBase& actor, cCmdState& state) {
  if (!TakeFrameTurn(state)) return 0;
  const cEdShot* settings = ShotSettingsOf(state);
  if (!settings) return 0;
  PlayCmdSound(actor, *state.Cmd(), 1);
  SummonItemPattern(actor, state, *settings);
  return 0;
}
