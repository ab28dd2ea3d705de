// The repeat ("ループ") commands of a flow are expanded when the flow is installed: the block of
// commands after a repeat is written out as many times as it repeats, so the runner never loops.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/containers.h"
#include "core/log.h"
#include "objects/flow_runner.h"
#include "objects/object_bounds.h"
#include "objects/stage_cmd_bound.h"

namespace {

constexpr int kCharaCmdRepeat = 39;
constexpr int kItemCmdRepeat = 24;
// Commands copied by the expansions of one list at most. Every expansion removes one repeat, but
// copies may bring others (a repeat of one command that is itself a repeat keeps the list as it
// is): past this much work the repeats still left are dropped.
constexpr int64_t kMaxRepeatWork = int64_t{1} << 20;

bool IsRepeatCmd(const cFlowCmd& cmd) {
  return cmd.IsItemContext() ? cmd.m_nKind == kItemCmdRepeat : cmd.m_nKind == kCharaCmdRepeat;
}

// How many copies of its block the repeat makes in a list of `size` commands weighing `listWeight`,
// of which `after` follow the repeat: its count less one, within the list's limit and the stage's
// bound. `block` is set to the repeat's length cut at the end of the list; `blockWeightOf(n)` weighs
// the first n commands after the repeat and is asked only when copies are made.
template <typename BlockWeight>
int64_t CopiesOfRepeat(const cFlowCmd& repeat, int64_t size, int64_t after, int64_t listWeight,
                       BlockWeight blockWeightOf, int64_t& block) {
  const int32_t times = VecAt(repeat.m_anParams, 0);
  const int32_t length = VecAt(repeat.m_anParams, 1);

  // The block: the commands after the repeat, cut at the end of the list. A count of 0 or 1 (or
  // less) leaves it once.
  block = std::clamp<int64_t>(length, 0, after);
  int64_t copies = times > 1 ? int64_t{times} - 1 : 0;
  if (block == 0 || copies == 0) return 0;
  // The list never grows beyond its limit (the repeat command itself goes).
  const int64_t room = std::max<int64_t>(0, kMaxFlowCmds - size);
  if (copies * block > room) {
    ReportLogPrintf("err Loop ( %d , %d )", times, length);
    copies = room / block;
  }
  // Nor do the stage's flows all together: the list is counted once expanded, so its commands
  // take their room too, each by its weight (a copy of a long text weighs as much as its bytes).
  // Once the bound has been reached no copies are made at all.
  if (copies > 0) {
    const int64_t blockWeight = blockWeightOf(block);
    const int64_t wanted =
        copies > (kMaxStageCmds + blockWeight - 1) / blockWeight ? kMaxStageCmds + 1 : copies * blockWeight;
    const int64_t stageRoom = StageCmdBoundReached() ? 0 : StageCmdRoom(listWeight + wanted) - listWeight;
    if (wanted > stageRoom) {
      NoteStageCmdBoundReached();
      copies = std::max<int64_t>(stageRoom, 0) / blockWeight;
    }
  }
  // Nor does one frame of play write out more than its bound.
  if (copies > 0) {
    const int64_t wanted = copies * blockWeightOf(block);
    const int64_t granted = TakeRepeatRoomInFrame(wanted);
    if (granted < wanted) copies = granted / blockWeightOf(block);
  }
  return copies;
}

}  // namespace

int ExpandOneRepeat(std::vector<cFlowCmd>& cmds) {
  const auto repeat = std::find_if(cmds.begin(), cmds.end(), IsRepeatCmd);
  if (repeat == cmds.end()) return 0;
  const int64_t at = repeat - cmds.begin();
  const int64_t size = static_cast<int64_t>(cmds.size());
  int64_t block = 0;
  const int64_t copies = CopiesOfRepeat(
      *repeat, size, size - at - 1, CmdsWeight(cmds), [&](int64_t n) { return CmdsWeight(repeat + 1, repeat + 1 + n); },
      block);
  if (block > 0 && copies > 0) {
    std::vector<cFlowCmd> added;
    added.reserve(static_cast<size_t>(copies * block));
    for (int64_t c = 0; c < copies; ++c) added.insert(added.end(), repeat + 1, repeat + 1 + block);
    cmds.insert(cmds.begin() + at + 1, added.begin(), added.end());
  }
  cmds.erase(cmds.begin() + at);
  return 1;
}

// Expands as ExpandOneRepeat until none is left, in time linear in what it writes: the commands
// before the first repeat are final (every repeat before it is gone), so they move once into
// `done`, and the rest waits in `rest` back to front, so that the repeat goes and its copies come
// at the back of a vector. Beside them are the running sums of their weights (`restSums[i]`: the
// weight of rest[0] to rest[i - 1]), so that a block is weighed at once, not walked: a list of
// repeats whose copies are cut would otherwise walk the rest of the list once for each.
void ExpandRepeats(std::vector<cFlowCmd>& cmds) {
  // Most lists hold no repeat: they stay where they are.
  if (std::none_of(cmds.begin(), cmds.end(), IsRepeatCmd)) return;
  std::vector<cFlowCmd> done;
  done.reserve(cmds.size());
  std::vector<cFlowCmd> rest(std::make_move_iterator(cmds.rbegin()), std::make_move_iterator(cmds.rend()));
  std::vector<int64_t> restSums;
  restSums.reserve(rest.size() + 1);
  restSums.push_back(0);
  for (const cFlowCmd& cmd : rest) restSums.push_back(restSums.back() + CmdWeight(cmd));
  const auto weightOf = [&](size_t i) { return restSums[i + 1] - restSums[i]; };
  int64_t listWeight = restSums.back();
  int64_t work = 0;
  for (;;) {
    while (!rest.empty() && !IsRepeatCmd(rest.back())) {
      done.push_back(std::move(rest.back()));
      rest.pop_back();
      restSums.pop_back();
    }
    if (rest.empty()) break;
    const int64_t size = static_cast<int64_t>(done.size() + rest.size());
    const int64_t after = static_cast<int64_t>(rest.size()) - 1;
    // The block's commands, front to back, are rest[after - 1], rest[after - 2], ...
    const auto blockWeightOf = [&](int64_t n) {
      return restSums[static_cast<size_t>(after)] - restSums[static_cast<size_t>(after - n)];
    };
    int64_t block = 0;
    const int64_t copies = CopiesOfRepeat(rest.back(), size, after, listWeight, blockWeightOf, block);
    listWeight -= weightOf(rest.size() - 1);
    rest.pop_back();
    restSums.pop_back();
    if (block > 0 && copies > 0) {
      // The copies are the same commands as the block: each goes on back to front, as the block is.
      const size_t first = rest.size() - static_cast<size_t>(block);
      // Grown by at least half again, so that many small expansions do not move the list each.
      const size_t needed = rest.size() + static_cast<size_t>(copies * block);
      if (needed > rest.capacity()) {
        rest.reserve(std::max(needed, rest.capacity() + rest.capacity() / 2));
        restSums.reserve(rest.capacity() + 1);
      }
      for (int64_t c = 0; c < copies; ++c) {
        for (size_t i = first; i < first + static_cast<size_t>(block); ++i) {
          rest.push_back(rest[i]);
          const int64_t weight = weightOf(i);
          restSums.push_back(restSums.back() + weight);
          listWeight += weight;
        }
      }
    }
    work += static_cast<int64_t>(done.size() + rest.size());
    if (work > kMaxRepeatWork) {
      ReportLogPrintf("err Loop ( %d )", static_cast<int>(done.size() + rest.size()));
      std::erase_if(rest, IsRepeatCmd);
      break;
    }
  }
  done.insert(done.end(), std::make_move_iterator(rest.rbegin()), std::make_move_iterator(rest.rend()));
  cmds = std::move(done);
}
