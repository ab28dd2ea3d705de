// Installing flows on a character: its own flows when it is built, or flows a command hands it,
// each with a running state whose command states (one per command, repeats expanded) are made as the
// flow reaches them, and the flows handed over while the character's flows were running, installed
// at the end of its frame step together with the removal of the flows flagged meanwhile.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "data/flow.h"
#include "objects/chara_base.h"
#include "objects/flow_guards.h"
#include "objects/flow_runner.h"
#include "objects/object_bounds.h"
#include "objects/shared_cmds.h"

namespace {

void BuildFlowState(cFlowState& state, cFlow& flow, int index, cCharaBase& chara, int append) {
  state.m_nIndex = index;
  state.m_lpFlow = &flow;
  state.m_nSerial = chara.m_nFlowSerial++;
  state.m_aKeySteps.clear();
  for (cKeyCond& step : flow.m_aKeyConds) state.m_aKeySteps.push_back(&step);
  // The command states are made as the flow reaches their commands, from what they depend on now.
  state.m_CmdStates.Reset(static_cast<int32_t>(flow.m_aCmds.size()));
  state.m_CmdInputs = CmdInstallInputsOf(chara);
  state.m_nRunWork = BeforeStartRunWork(flow);
  // A key already held when the flow arrives does not start it.
  if (append && !flow.m_bKeyRepeat) state.m_bKeyLatch = 1;
}

// The commands of the flows count against the frame's bound: the install looks at each of them once
// (the pre-roll, the repeats), whether or not the character is kept (one summoned outside the stage
// is made, then dropped).
void CountInstalledCmds(const std::vector<cFlow>& flows, size_t first, size_t count) {
  int64_t cmds = 0;
  for (size_t j = first; j < first + count && j < flows.size(); ++j)
    cmds += static_cast<int64_t>(flows[j].m_aCmds.size());
  CountFrameCmds(cmds);
}

}  // namespace

int InstallFlows(cCharaBase& chara, const std::vector<cFlow>& flows, int append, int at) {
  const int count = static_cast<int>(flows.size());
  KeptCharaChanging(chara);
  if (FlowsBusy(chara)) {
    chara.m_aDeferredFlows.push_back(cDeferredFlows{flows, at, append == 0 ? 1 : 0});
    return count;
  }
  std::vector<cFlow>& own = chara.m_Type.m_aFlows;
  int first = 0;
  int added = count;
  if (append == 0) {
    // The character's own flows (given as its flow vector, or copied into it), their commands
    // shared with every character of the type. Commands the stage's memory has no room for are
    // refused there (the caller learns of it from the ledger).
    if (&flows != &own) AssignFlowVector(own, flows);
    ShareExpandedFlows(own);
    chara.m_aFlowStates.clear();
    chara.m_aFlowStates.resize(own.size());
    added = static_cast<int>(own.size());
  } else {
    std::vector<cFlow> copies;
    AssignFlowVector(copies, flows);
    // Flows whose commands find no room are not given: the character goes on with those it has.
    if (!ShareExpandedFlows(copies)) return 0;
    const int size = static_cast<int>(own.size());
    first = at >= 0 && at < size ? at : size;
    chara.m_aFlowStates.resize(own.size());
    own.insert(own.begin() + first, copies.begin(), copies.end());
    chara.m_aFlowStates.insert(chara.m_aFlowStates.begin() + first, static_cast<size_t>(count), cFlowState());
  }
  CountInstalledCmds(own, static_cast<size_t>(first), static_cast<size_t>(added));
  for (int j = 0; j < added; ++j)
    BuildFlowState(chara.m_aFlowStates[static_cast<size_t>(first + j)], own[static_cast<size_t>(first + j)], first + j,
                   chara, append);
  if (append) RebindFlowStates(chara);
  for (int j = 0; j < added; ++j) BuildPreRoll(chara, chara.m_aFlowStates[static_cast<size_t>(first + j)]);
  return added;
}

bool CountOwnFlowsLeftUninstalled(const cCharaBase& chara) {
  const int64_t cmds = CmdsOnceShared(chara.m_Type.m_aFlows);
  if (cmds < 0) return false;
  CountFrameCmds(cmds);
  return true;
}

void RemoveFlaggedFlows(cCharaBase& chara) {
  if (FlowsBusy(chara)) return;
  // The flows handed over first, each at the place it was given for (the places were taken while
  // the flagged states were still there).
  std::vector<cDeferredFlows> deferred;
  // The swap gives the character an empty vector: what it held goes.
  if (chara.m_aDeferredFlows.capacity() > 0) KeptCharaChanging(chara);
  deferred.swap(chara.m_aDeferredFlows);
  for (size_t k = 0; k < deferred.size(); ++k) {
    cDeferredFlows& d = deferred[k];
    if (d.bReplace) {
      InstallFlows(chara, d.aFlows, 0, -1);
      continue;
    }
    const int size = static_cast<int>(chara.m_Type.m_aFlows.size());
    const int placed = d.nAt >= 0 && d.nAt < size ? d.nAt : -1;
    const int count = InstallFlows(chara, d.aFlows, 1, placed);
    if (placed < 0) continue;
    for (size_t later = k + 1; later < deferred.size(); ++later)
      if (deferred[later].nAt >= placed) deferred[later].nAt += count;
  }
  if (!chara.m_bRemovePending) return;
  for (size_t i = 0; i < chara.m_aFlowStates.size();) {
    if (chara.m_aFlowStates[i].m_bRemove)
      RemoveFlowState(chara, static_cast<int>(i));
    else
      ++i;
  }
  chara.m_bRemovePending = 0;
}
