#include "stage/chara_list_growth.h"

#include <algorithm>
#include <limits>

#include "objects/play_objects.h"
#include "stage/full_scans.h"

namespace {

// The latest mark and the first place of the list changed since it. Per thread, as the notices are.
struct cCharaListGrowth {
  uint64_t nMarks = 0;
  size_t nMarkSize = 0;
  size_t nFirstChanged = std::numeric_limits<size_t>::max();
};
thread_local cCharaListGrowth t_Growth;

}  // namespace

cCharaListMark MarkCharaList() {
  cCharaListGrowth& growth = t_Growth;
  const size_t size = g_CharaList.size();
  const bool unchanged = growth.nMarks != 0 && growth.nFirstChanged == std::numeric_limits<size_t>::max() &&
                         growth.nMarkSize == size;
  if (!unchanged) {
    ++growth.nMarks;
    growth.nMarkSize = size;
    growth.nFirstChanged = std::numeric_limits<size_t>::max();
  }
  return {growth.nMarks, size};
}

bool CharaListOnlyGrewSince(const cCharaListMark& mark) {
  const cCharaListGrowth& growth = t_Growth;
  return mark.nMark != 0 && mark.nMark == growth.nMarks && growth.nFirstChanged >= mark.nSize &&
         g_CharaList.size() >= mark.nSize && !FullScans();
}

void NoteCharaListReshaped() { t_Growth.nFirstChanged = 0; }

void NoteCharaListEndChanged() {
  // The place of the list's last character: a summon into another list changes nothing of this
  // one, and counting its last place as changed only makes a row be taken anew.
  const size_t last = g_CharaList.empty() ? 0 : g_CharaList.size() - 1;
  t_Growth.nFirstChanged = std::min(t_Growth.nFirstChanged, last);
}
