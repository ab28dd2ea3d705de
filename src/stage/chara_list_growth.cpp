#include "stage/chara_list_growth.h"

#include <algorithm>
#include <limits>

#include "objects/play_objects.h"
#include "stage/full_scans.h"

namespace {

constexpr size_t kNone = std::numeric_limits<size_t>::max();

// The latest mark, the first place of the list changed since it at its end, whether characters
// joined elsewhere, and those that left. Per thread, as the notices are; the log keeps its capacity.
struct cCharaListGrowth {
  uint64_t nMarks = 0;
  size_t nMarkSize = 0;
  size_t nFirstChanged = kNone;
  bool bReshaped = false;
  std::vector<const cChara*> apLeft;
};
thread_local cCharaListGrowth t_Growth;

}  // namespace

cCharaListMark MarkCharaList() {
  cCharaListGrowth& growth = t_Growth;
  const size_t size = g_CharaList.size();
  const bool unchanged =
      growth.nMarks != 0 && growth.nFirstChanged == kNone && growth.apLeft.empty() && growth.nMarkSize == size;
  if (!unchanged) {
    ++growth.nMarks;
    growth.nMarkSize = size;
    growth.nFirstChanged = kNone;
    growth.bReshaped = false;
    growth.apLeft.clear();
  }
  return {growth.nMarks, size};
}

bool CharaListKeptOrderSince(const cCharaListMark& mark) {
  const cCharaListGrowth& growth = t_Growth;
  return mark.nMark != 0 && mark.nMark == growth.nMarks && !growth.bReshaped && !FullScans();
}

const std::vector<const cChara*>& CharasLeftSince() { return t_Growth.apLeft; }

bool CharaListOnlyGrewSince(const cCharaListMark& mark) {
  const cCharaListGrowth& growth = t_Growth;
  return CharaListKeptOrderSince(mark) && growth.apLeft.empty() && growth.nFirstChanged >= mark.nSize &&
         g_CharaList.size() >= mark.nSize;
}

void NoteCharaListReshaped() {
  t_Growth.bReshaped = true;
  t_Growth.nFirstChanged = 0;
  t_Growth.apLeft.clear();
}

void NoteCharaListEndChanged() {
  // The place of the list's last character: a summon into another list changes nothing of this
  // one, and counting its last place as changed only makes a row be taken anew.
  const size_t last = g_CharaList.empty() ? 0 : g_CharaList.size() - 1;
  t_Growth.nFirstChanged = std::min(t_Growth.nFirstChanged, last);
}

void NoteCharaLeavingItsPlace(const cChara& chara) {
  cCharaListGrowth& growth = t_Growth;
  growth.nFirstChanged = 0;
  if (growth.bReshaped) return;
  // Once a good part of the list has gone, a row is taken anew as cheaply as it is mended: the log
  // stays within a quarter of the list.
  if (growth.apLeft.size() >= std::max<size_t>(64, g_CharaList.size() / 4)) {
    NoteCharaListReshaped();
    return;
  }
  growth.apLeft.push_back(&chara);
}
