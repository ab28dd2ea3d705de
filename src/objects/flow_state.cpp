// Flow states bound to their character's flows, and their command states made as they are reached.
#include "objects/flow_state.h"

#include "core/containers.h"
#include "objects/chara_base.h"
#include "objects/flow_runner.h"
#include "objects/stage_memory.h"

// State i takes flow i, so there must be at least as many flows as states. The key-step pointers
// are rebuilt from scratch, since the old ones point into the moved vector. Only made command
// states are repointed; the others are made later from m_lpFlow.
void RebindFlowStates(cCharaBase& chara) {
  std::vector<cFlow>& flows = chara.m_Type.m_aFlows;
  for (size_t i = 0; i < chara.m_aFlowStates.size(); ++i) {
    cFlowState& state = chara.m_aFlowStates[i];
    cFlow& flow = VecAt(flows, static_cast<int32_t>(i));
    state.m_nIndex = static_cast<int32_t>(i);
    state.m_lpFlow = &flow;
    state.m_aKeySteps.clear();
    for (cKeyCond& step : flow.m_aKeyConds) state.m_aKeySteps.push_back(&step);
    for (int32_t c = 0; c < state.MadeCmdCount(); ++c) state.MadeCmd(c).m_lpCmd = &VecAt(flow.m_aCmds.Cmds(), c);
  }
}

void AssignFlowStates(cCharaBase& chara, const std::vector<cFlowState>& source) {
  chara.m_aFlowStates = source;
  RebindFlowStates(chara);
}

// Example: with 2 states made and i = 4, the bytes for states 2 to 4 are charged in one request.
// States 2, 3 and 4 are then made in order, so the made states always stay a prefix.
cCmdState* cFlowState::ReachCmd(int32_t i) {
  if (i < 0) return nullptr;
  if (i < m_CmdStates.Made()) return &m_CmdStates[i];
  if (i >= m_CmdStates.Count() || !m_lpFlow || static_cast<size_t>(i) >= m_lpFlow->m_aCmds.size()) return nullptr;
  // The blocks the states take are charged before any is made: a refusal makes none.
  const int64_t bytes = m_CmdStates.BytesToReach(i);
  if (bytes > 0 && !TakeStageMemory(bytes, kMemObjects, "the states of the commands a flow reached")) return nullptr;
  while (m_CmdStates.Made() <= i) {
    const int32_t c = m_CmdStates.Made();
    MakeCmdState(m_CmdStates.MakeNext(), m_lpFlow->m_aCmds[static_cast<size_t>(c)], m_CmdInputs);
  }
  return &m_CmdStates[i];
}

cFlowCmd* OwnCmd(cFlowState& state, const cCmdState& cmd) {
  cFlow* flow = state.m_lpFlow;
  const int32_t at = state.m_CmdStates.IndexOf(cmd);
  // The state's command count must equal the flow's command list, or the states would not line up
  // with the copy.
  if (!flow || at < 0 || static_cast<size_t>(state.CmdCount()) != flow->m_aCmds.size()) return nullptr;
  if (flow->m_aCmds.IsShared() &&
      !TakeStageMemory(CmdsBytes(flow->m_aCmds.Cmds()), kMemObjects, "a flow's commands changed for one character"))
    return nullptr;
  // Edit() may hand back a new vector, so every made state is repointed, not just `cmd`.
  std::vector<cFlowCmd>& cmds = flow->m_aCmds.Edit();
  for (int32_t c = 0; c < state.MadeCmdCount(); ++c) state.MadeCmd(c).m_lpCmd = &cmds[static_cast<size_t>(c)];
  return &cmds[static_cast<size_t>(at)];
}
