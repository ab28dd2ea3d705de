// Flow states bound to their character's flows.
#include "objects/flow_state.h"

#include "core/containers.h"
#include "objects/chara_base.h"
#include "objects/stage_memory.h"

void RebindFlowStates(cCharaBase& chara) {
  std::vector<cFlow>& flows = chara.m_Type.m_aFlows;
  for (size_t i = 0; i < chara.m_aFlowStates.size(); ++i) {
    cFlowState& state = chara.m_aFlowStates[i];
    cFlow& flow = VecAt(flows, static_cast<int32_t>(i));
    state.m_nIndex = static_cast<int32_t>(i);
    state.m_lpFlow = &flow;
    state.m_aKeySteps.clear();
    for (cKeyCond& step : flow.m_aKeyConds) state.m_aKeySteps.push_back(&step);
    for (size_t c = 0; c < state.m_aCmdStates.size(); ++c)
      state.m_aCmdStates[c].m_lpCmd = &VecAt(flow.m_aCmds.Cmds(), static_cast<int32_t>(c));
  }
}

void AssignFlowStates(cCharaBase& chara, const std::vector<cFlowState>& source) {
  chara.m_aFlowStates = source;
  RebindFlowStates(chara);
}

cFlowCmd* OwnCmd(cFlowState& state, const cCmdState& cmd) {
  cFlow* flow = state.m_lpFlow;
  const std::ptrdiff_t at = &cmd - state.m_aCmdStates.data();
  if (!flow || at < 0 || static_cast<size_t>(at) >= state.m_aCmdStates.size() ||
      state.m_aCmdStates.size() != flow->m_aCmds.size())
    return nullptr;
  if (flow->m_aCmds.IsShared() &&
      !TakeStageMemory(CmdsBytes(flow->m_aCmds.Cmds()), kMemObjects, "a flow's commands changed for one character"))
    return nullptr;
  std::vector<cFlowCmd>& cmds = flow->m_aCmds.Edit();
  for (size_t c = 0; c < cmds.size(); ++c) state.m_aCmdStates[c].m_lpCmd = &cmds[c];
  return &cmds[static_cast<size_t>(at)];
}
