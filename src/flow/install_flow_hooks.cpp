// The flow layer's side of the objects' seam: the command tables, the arrange entries, the hero's
// queued flow changes, the effects of hits and the rising item picture.
#include "flow/install_flow_hooks.h"

#include <utility>

#include "flow/cmd_tables.h"
#include "flow/effect_obj.h"
#include "flow/flow_stage.h"
#include "flow/mes_window.h"
#include "flow/shown_bounds.h"
#include "flow/var_params.h"
#include "objects/flow_hooks.h"
#include "objects/hero.h"

namespace {

void DispatchCharaCmd(cCharaBase& chara, cCmdState& state) { RunCharaCmdEntry(chara, state); }

// A change the hero queued while its flows ran: carried out now.
void RunQueuedChangeFlow(cHero& hero, const cFlowCmd& cmd) { CmdChangeFlow(hero, cmd, 0); }

// A hit's effect joins the running effects of the stage. Its random spread is drawn even without a
// stage, or room in it, to hold it, so that the stage's later random numbers stay those of a run
// without the bound.
void AppendHitEffect(int effect, const cDblRect& a, const cDblRect& b, int scale) {
  cFlowStage* stage = FlowStage();
  const bool room = stage && RoomForEffect(*stage, EffectScriptSteps(effect));
  cEffectObj hit = EffectObjAtHit(effect, a, b, scale, room);
  if (room) stage->m_Effects.push_back(std::move(hit));
}

void ShowItemMes(cHero& hero, int kind, int number, int pattern) { AppendItemMesWindow(hero, kind, number, pattern); }

}  // namespace

void InstallFlowHooks() {
  cFlowHooks hooks;
  hooks.dispatchCharaCmd = DispatchCharaCmd;
  hooks.runItemCmd = RunItemCmdEntry;
  hooks.applyArrangeList = ApplyArrangeList;
  hooks.applyHeroArrangeList = ApplyHeroArrangeList;
  hooks.runChangeFlow = RunQueuedChangeFlow;
  hooks.addHitEffect = AppendHitEffect;
  hooks.showItemMes = ShowItemMes;
  SetFlowHooks(hooks);
}
