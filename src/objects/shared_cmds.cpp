#include "objects/shared_cmds.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/record.h"

#include "objects/flow_runner.h"
#include "objects/play_objects.h"
#include "objects/stage_memory.h"

namespace {

constexpr const char* kWhat = "the commands of a flow with its repeats written out";

bool HasRepeat(const cCmdList& list) {
  return std::any_of(list.begin(), list.end(),
                     [](const cFlowCmd& cmd) { return cmd.IsItemContext() ? cmd.m_nKind == 24 : cmd.m_nKind == 39; });
}

// The commands as a file holds them: equal lists write equal bytes.
std::string ContentsOf(const std::vector<cFlowCmd>& cmds) {
  std::vector<cFlowCmd> copy = cmds;  // writing may normalise what it writes
  auto file = cDataFile::ForWriting("");
  WriteFlowCmdList(*file, copy);
  const std::vector<uint8_t>& bytes = file->Bytes();
  return std::string(bytes.begin(), bytes.end());
}

// The list written out, its memory taken from the stage's ledger; null when the ledger has no room
// (it says so).
std::shared_ptr<const std::vector<cFlowCmd>> Expand(const std::vector<cFlowCmd>& source) {
  std::vector<cFlowCmd> cmds = source;
  StageMemoryFits(CmdsBytes(source));  // counts the objects again when the room is short
  const int64_t room = StageMemoryRoom();
  if (!ExpandRepeats(cmds, room)) {
    RefuseStageMemory(room + 1, kWhat);
    return nullptr;
  }
  if (!TakeStageMemory(CmdsBytes(cmds), kMemCommands, kWhat)) return nullptr;
  return std::make_shared<std::vector<cFlowCmd>>(std::move(cmds));
}

}  // namespace

bool ShareExpanded(cCmdList& list) {
  if (list.empty() || !HasRepeat(list)) return true;
  cSharedExpansions& expansions = g_PlayObjects.m_Expansions;
  const std::shared_ptr<const std::vector<cFlowCmd>> source = list.Shared();
  const auto found = expansions.byList.find(source.get());
  std::shared_ptr<const std::vector<cFlowCmd>> expanded;
  if (found != expansions.byList.end()) {
    expanded = found->second.pExpanded;
  } else {
    // A list of the same commands may have been written out already.
    std::string contents = ContentsOf(*source);
    const auto same = expansions.byContents.find(contents);
    if (same != expansions.byContents.end()) {
      expanded = same->second;
    } else {
      // A list the stage has no room for now is not kept: objects that go may make room for it. Until
      // they do, it is not written out again (as far as the room) only to be refused again.
      const int64_t room = StageMemoryRoom();
      const auto failed = expansions.roomFailedByContents.find(contents);
      if (failed != expansions.roomFailedByContents.end() && room <= failed->second) {
        RefuseStageMemory(room + 1, kWhat);
        return false;
      }
      expanded = Expand(*source);
      if (!expanded) {
        expansions.roomFailedByContents[std::move(contents)] = StageMemoryRoom();
        return false;
      }
      if (failed != expansions.roomFailedByContents.end()) expansions.roomFailedByContents.erase(failed);
      expansions.byContents.emplace(std::move(contents), expanded);
    }
    expansions.byList.emplace(source.get(), cSharedExpansion{source, expanded});
  }
  list = cCmdList::Sharing(std::move(expanded));
  return true;
}

bool ShareExpandedFlows(std::vector<cFlow>& flows) {
  bool all = true;
  for (cFlow& flow : flows) all = ShareExpanded(flow.m_aCmds) && all;
  return all;
}

int64_t CmdsOnceShared(const std::vector<cFlow>& flows) {
  const cSharedExpansions& expansions = g_PlayObjects.m_Expansions;
  int64_t cmds = 0;
  for (const cFlow& flow : flows) {
    const cCmdList& list = flow.m_aCmds;
    if (list.empty() || !HasRepeat(list)) {
      cmds += static_cast<int64_t>(list.size());
      continue;
    }
    const auto found = expansions.byList.find(list.Shared().get());
    if (found == expansions.byList.end() || !found->second.pExpanded) return -1;
    cmds += static_cast<int64_t>(found->second.pExpanded->size());
  }
  return cmds;
}

void ForgetSharedExpansions() { g_PlayObjects.m_Expansions.clear(); }
