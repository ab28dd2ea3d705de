#pragma once
// The bound on the commands a stage's flows hold once their repeats ("ループ") are expanded. Every
// character and item holds its own copy of its flows' commands, each with its run state, so a few
// kilobytes of repeats over many flows, characters or placements could ask for gigabytes: set-up
// counts what its characters and items hold, an expansion never makes copies past the bound, and a
// stage whose set-up reaches it is refused as one that memory cannot hold. During play the count
// follows what the stage's characters and items hold at the time.
#include <cstdint>
#include <list>
#include <vector>

#include "data/flow.h"
#include "objects/object_lists.h"

class cChara;

// Commands (with their run states, some 400 bytes each: about 100 MB) all of a stage's flows may hold
// at once; a stage of the editor's making holds far fewer. A command holding much text or many
// parameters weighs as many commands as its size (CmdWeight), so the bound holds the bytes too.
constexpr int64_t kMaxStageCmds = int64_t{1} << 18;

// Room for `wanted` more commands: the bound less what has been counted. When that is short, the
// count is first brought down to what the stage's characters and items hold now (those that have
// gone no longer count). The room found, at most `wanted`.
int64_t StageCmdRoom(int64_t wanted);
// Counts commands a character or an item has been given (its flows installed, its item commands).
void CountStageCmds(int64_t cmds);
// An expansion or a character was cut at the bound: the report log says so once per set-up.
void NoteStageCmdBoundReached();
// Whether the bound was reached since the count began (stage set-up).
bool StageCmdBoundReached();
// Starts the count anew: nothing held (the stage's set-up, before its objects are built).
void ResetStageCmds();
// While it lives, the characters of `made` (made by set-up before they join the stage's characters)
// count as held when the count is brought down to what the stage holds.
class cCharasBeingMade {
 public:
  explicit cCharasBeingMade(const cCharaList& made);
  ~cCharasBeingMade();
  cCharasBeingMade(const cCharasBeingMade&) = delete;
  cCharasBeingMade& operator=(const cCharasBeingMade&) = delete;
};
// What a command weighs against the bound: 1, and 1 more for every kBytesPerStageCmd bytes of text
// and parameters it holds, its embedded flows' commands included. Every copy of a command holds all
// of them again (only its shared move, shot and condition settings are not copied).
constexpr int64_t kBytesPerStageCmd = 400;
int64_t CmdWeight(const cFlowCmd& cmd);
// The weight of a run of commands.
int64_t CmdsWeight(std::vector<cFlowCmd>::const_iterator first, std::vector<cFlowCmd>::const_iterator last);
inline int64_t CmdsWeight(const std::vector<cFlowCmd>& cmds) { return CmdsWeight(cmds.begin(), cmds.end()); }
// Commands of a vector of flows, by weight.
int64_t CmdsOfFlows(const std::vector<cFlow>& flows);
