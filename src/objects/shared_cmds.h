#pragma once
// The stage's command lists with their repeats ("ループ") written out, one for every list its types,
// items and commands hold: the characters (and items) of a type share it, so a repeat of a
// thousand commands in the flow of a thousand enemies is written out once. Each is charged to the
// stage's memory ledger when it is made and kept until the stage's next set-up.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/cmd_list.h"
#include "data/flow.h"

// What the stage has written out: a list's own vector (held, so that its address is not reused)
// and the written-out one.
struct cSharedExpansion {
  std::shared_ptr<const std::vector<cFlowCmd>> pSource;
  std::shared_ptr<const std::vector<cFlowCmd>> pExpanded;
};
// Found by the list's vector, and by its contents: each placement of a stage file holds its own copy
// of its type's flows, so a thousand placed enemies of a type bring a thousand equal lists.
struct cSharedExpansions {
  std::unordered_map<const std::vector<cFlowCmd>*, cSharedExpansion> byList;
  std::unordered_map<std::string, std::shared_ptr<const std::vector<cFlowCmd>>> byContents;
  // The lists, by contents, that did not fit the ledger, with the room there was: written out only
  // once the ledger has more room than that (objects went), not again at every summon of their type.
  std::unordered_map<std::string, int64_t> roomFailedByContents;
  void clear() {
    byList.clear();
    byContents.clear();
    roomFailedByContents.clear();
  }
};

// The list's commands with their repeats written out, shared with every other holder of the same
// list, or of a list of the same commands, in this stage: the list then holds them. A list without repeats stays as it
// is. False when the stage's memory has no room for them (the ledger refuses and says so); the list is left as it was.
bool ShareExpanded(cCmdList& list);
// The same for every flow of a vector; false when any of them found no room (the others are
// written out).
bool ShareExpandedFlows(std::vector<cFlow>& flows);
// The commands the flows hold once ShareExpandedFlows has shared them, when it would change nothing
// but the flows themselves (each list has no repeats, or was written out already in this stage);
// else -1.
int64_t CmdsOnceShared(const std::vector<cFlow>& flows);
// Forgets every written-out list (the stage's set-up).
void ForgetSharedExpansions();
