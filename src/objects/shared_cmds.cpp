#include "objects/shared_cmds.h"

#include <algorithm>

#include "objects/flow_runner.h"
#include "objects/play_objects.h"
#include "objects/stage_memory.h"

namespace {

constexpr const char* kWhat = "the commands of a flow with its repeats written out";

bool HasRepeat(const cCmdList& list) {
  return std::any_of(list.begin(), list.end(),
                     [](const cFlowCmd& cmd) { return cmd.IsItemContext() ? cmd.m_nKind == 24 : cmd.m_nKind == 39; });
}

}  // namespace

bool ShareExpanded(cCmdList& list) {
  if (list.empty() || !HasRepeat(list)) return true;
  cSharedExpansions& expansions = g_PlayObjects.m_Expansions;
  const std::shared_ptr<const std::vector<cFlowCmd>> source = list.Shared();
  if (const auto found = expansions.find(source.get()); found != expansions.end()) {
    // A list the stage found no room for is not tried again.
    if (!found->second.pExpanded) {
      RefuseStageMemory(StageMemoryRoom() + 1, kWhat);
      return false;
    }
    list = cCmdList::Sharing(found->second.pExpanded);
    return true;
  }
  std::vector<cFlowCmd> cmds = source ? *source : std::vector<cFlowCmd>();
  const int64_t room = StageMemoryRoom();
  bool fits = ExpandRepeats(cmds, room);
  if (!fits) RefuseStageMemory(room + 1, kWhat);
  fits = fits && TakeStageMemory(CmdsBytes(cmds), kMemCommands, kWhat);
  if (!fits) {
    expansions[source.get()] = cSharedExpansion{source, nullptr};
    return false;
  }
  auto expanded = std::make_shared<const std::vector<cFlowCmd>>(std::move(cmds));
  expansions[source.get()] = cSharedExpansion{source, expanded};
  list = cCmdList::Sharing(std::move(expanded));
  return true;
}

bool ShareExpandedFlows(std::vector<cFlow>& flows) {
  bool all = true;
  for (cFlow& flow : flows) all = ShareExpanded(flow.m_aCmds) && all;
  return all;
}

void ForgetSharedExpansions() { g_PlayObjects.m_Expansions.clear(); }
