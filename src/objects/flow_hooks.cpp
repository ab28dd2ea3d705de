/*
 * Forwards each object's call into the flow layer to the matching installed hook, doing nothing
 * (or answering 0) when that hook is unset. Alongside, it counts per thread the commands that may
 * change any character. A character command that reaches only near characters is not counted;
 * instead, after its hook runs, it notes the characters near it in the stage's stirred log, when
 * one is kept.
 */
#include "objects/flow_hooks.h"

#include <utility>

#include "objects/cmd_reach.h"
#include "objects/flow_state.h"
#include "objects/stage_state.h"

namespace {
cFlowHooks g_flowHooks;
// Per thread, so each thread's FarCommandsRun sees only its own runs.
thread_local uint64_t t_nFarCommandsRun = 0;
}  // namespace

cFlowHooks SetFlowHooks(const cFlowHooks& hooks) { return std::exchange(g_flowHooks, hooks); }

uint64_t FarCommandsRun() { return t_nFarCommandsRun; }

void CallCharaCmdTable(cCharaBase& chara, cCmdState& state) {
  // A state without a command record counts as far.
  const bool near = state.m_lpCmd && ReachesOnlyNear(*state.m_lpCmd);
  if (!near) ++t_nFarCommandsRun;
  if (g_flowHooks.dispatchCharaCmd) g_flowHooks.dispatchCharaCmd(chara, state);
  cStageState* stage = g_lpSceneStage;
  if (near && stage && stage->m_lpCharasStirred) NoteNearCharas(chara, *stage->m_lpCharasStirred);
}

int CallItemCmdTable(cHero& hero, const cFlowCmd& cmd) {
  // Item commands are always counted as far, without a reach check.
  ++t_nFarCommandsRun;
  return g_flowHooks.runItemCmd ? g_flowHooks.runItemCmd(hero, cmd) : 0;
}

void CallApplyArrangeList(cFlowCmd& cmd, cCharaBase& chara, cFlowState& state) {
  if (g_flowHooks.applyArrangeList) g_flowHooks.applyArrangeList(cmd, chara, state);
}

void CallApplyHeroArrangeList(cFlowCmd& cmd, cHero& hero) {
  if (g_flowHooks.applyHeroArrangeList) g_flowHooks.applyHeroArrangeList(cmd, hero);
}

void CallChangeFlow(cHero& hero, const cFlowCmd& cmd) {
  ++t_nFarCommandsRun;
  if (g_flowHooks.runChangeFlow) g_flowHooks.runChangeFlow(hero, cmd);
}

void AddHitEffect(int effect, const cDblRect& a, const cDblRect& b, int scale) {
  if (g_flowHooks.addHitEffect) g_flowHooks.addHitEffect(effect, a, b, scale);
}

void AddItemMes(cHero& hero, int kind, int number, int pattern) {
  if (g_flowHooks.showItemMes) g_flowHooks.showItemMes(hero, kind, number, pattern);
}
