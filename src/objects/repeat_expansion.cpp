// The repeat ("ループ") commands of a list are written out when its flow is installed: the block of
// commands after a repeat is written out as many times as it repeats, so the runner never loops.
// Only memory bounds what a list may grow to: the room the caller has for it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/containers.h"
#include "core/log.h"
#include "objects/flow_runner.h"
#include "objects/stage_memory.h"

namespace {

constexpr int kCharaCmdRepeat = 39;
constexpr int kItemCmdRepeat = 24;
// Repeats written out and copied by the expansions of one list at most. The other commands a list
// is written out to are bounded by the room it is given (each one copied stays in the list); but
// repeats whose copies bring only repeats again ([repeat 2 x 1, repeat 2 x 1, ...]) never end: past
// this many the repeats still left are dropped. No list a game was built with copies a repeat more
// than a few thousand times.
constexpr int64_t kMaxRepeatWork = int64_t{1} << 22;

bool IsRepeatCmd(const cFlowCmd& cmd) {
  return cmd.IsItemContext() ? cmd.m_nKind == kItemCmdRepeat : cmd.m_nKind == kCharaCmdRepeat;
}

// The repeat's block (its length cut at the `after` commands that follow it) and how many copies of
// it are written: its count less one. A count of 0 or 1 (or less) leaves the block once.
int64_t CopiesOfRepeat(const cFlowCmd& repeat, int64_t after, int64_t& block) {
  const int32_t times = VecAt(repeat.m_anParams, 0);
  const int32_t length = VecAt(repeat.m_anParams, 1);
  block = std::clamp<int64_t>(length, 0, after);
  if (block == 0 || times <= 1) return 0;
  return int64_t{times} - 1;
}

// The bytes of a list being written out: its commands beside their texts, and the texts of its
// commands other than repeats once each. The copies share the texts they copy, and the repeats go, so
// that the texts weigh the same before and after.
int64_t TextsBytes(const std::vector<cFlowCmd>& cmds) {
  int64_t bytes = 0;
  cTextsCounted texts;
  for (const cFlowCmd& cmd : cmds)
    if (!IsRepeatCmd(cmd)) bytes += texts.Count(cmd.m_strText);
  return bytes;
}

int64_t BytesBesideTexts(std::vector<cFlowCmd>::const_iterator first, std::vector<cFlowCmd>::const_iterator last) {
  int64_t bytes = 0;
  for (; first != last; ++first) bytes += CmdBytesBesideText(*first);
  return bytes;
}

// Whether `copies` copies of a block of `blockBytes` fit beside a list of `listBytes` in `room`.
bool CopiesFit(int64_t copies, int64_t blockBytes, int64_t listBytes, int64_t room) {
  if (listBytes > room) return false;
  return blockBytes == 0 || copies <= (room - listBytes) / blockBytes;
}

}  // namespace

int ExpandOneRepeat(std::vector<cFlowCmd>& cmds, int64_t roomBytes) {
  const auto repeat = std::find_if(cmds.begin(), cmds.end(), IsRepeatCmd);
  if (repeat == cmds.end()) return 0;
  const int64_t at = repeat - cmds.begin();
  int64_t block = 0;
  const int64_t copies = CopiesOfRepeat(*repeat, static_cast<int64_t>(cmds.size()) - at - 1, block);
  if (copies > 0) {
    const int64_t blockBytes = BytesBesideTexts(repeat + 1, repeat + 1 + block);
    // The list as it will stand (the repeat gone) and the copies must fit the room.
    const int64_t listBytes =
        BytesBesideTexts(cmds.begin(), cmds.end()) - CmdBytesBesideText(*repeat) + TextsBytes(cmds);
    if (!CopiesFit(copies, blockBytes, listBytes, roomBytes)) return -1;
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
// at the back of a vector. Beside them are the running sums of their bytes beside their texts
// (`restSums[i]`: the bytes of rest[0] to rest[i - 1]), so that a block is weighed at once, not
// walked; the texts, which copies share, weigh the same throughout.
bool ExpandRepeats(std::vector<cFlowCmd>& cmds, int64_t roomBytes) {
  // Most lists hold no repeat: they stay where they are.
  if (std::none_of(cmds.begin(), cmds.end(), IsRepeatCmd)) return true;
  std::vector<cFlowCmd> rest(cmds.rbegin(), cmds.rend());
  std::vector<int64_t> restSums;
  restSums.reserve(rest.size() + 1);
  restSums.push_back(0);
  for (const cFlowCmd& cmd : rest) restSums.push_back(restSums.back() + CmdBytesBesideText(cmd));
  const int64_t textsBytes = TextsBytes(cmds);
  std::vector<cFlowCmd> done;
  done.reserve(cmds.size());
  int64_t doneBytes = 0;
  int64_t work = 0;
  for (;;) {
    while (!rest.empty() && !IsRepeatCmd(rest.back())) {
      doneBytes += restSums[rest.size()] - restSums[rest.size() - 1];
      done.push_back(std::move(rest.back()));
      rest.pop_back();
      restSums.pop_back();
    }
    if (rest.empty()) break;
    const int64_t after = static_cast<int64_t>(rest.size()) - 1;
    int64_t block = 0;
    const int64_t copies = CopiesOfRepeat(rest.back(), after, block);
    rest.pop_back();
    restSums.pop_back();
    int64_t repeatsCopied = 0;
    if (copies > 0) {
      // The block's commands, front to back, are rest[after - 1], rest[after - 2], ...
      const size_t first = rest.size() - static_cast<size_t>(block);
      const int64_t repeatsInBlock =
          std::count_if(rest.begin() + static_cast<std::ptrdiff_t>(first), rest.end(), IsRepeatCmd);
      const int64_t blockBytes = restSums[rest.size()] - restSums[first];
      // The list as it stands (the repeat gone) and the copies must fit the room; the list is left
      // as it was when they do not.
      if (!CopiesFit(copies, blockBytes, doneBytes + restSums.back() + textsBytes, roomBytes)) return false;
      // Grown by at least half again, so that many small expansions do not move the list each.
      const size_t needed = rest.size() + static_cast<size_t>(copies * block);
      if (needed > rest.capacity()) {
        rest.reserve(std::max(needed, rest.capacity() + rest.capacity() / 2));
        restSums.reserve(rest.capacity() + 1);
      }
      for (int64_t c = 0; c < copies; ++c) {
        for (size_t i = first; i < first + static_cast<size_t>(block); ++i) {
          rest.push_back(rest[i]);
          restSums.push_back(restSums.back() + (restSums[i + 1] - restSums[i]));
        }
      }
      repeatsCopied = copies * repeatsInBlock;
    }
    work += 1 + repeatsCopied;
    if (work > kMaxRepeatWork) {
      ReportLogPrintf("err Loop ( %d )", static_cast<int>(done.size() + rest.size()));
      std::erase_if(rest, IsRepeatCmd);
      break;
    }
  }
  done.insert(done.end(), std::make_move_iterator(rest.rbegin()), std::make_move_iterator(rest.rend()));
  cmds = std::move(done);
  return true;
}
