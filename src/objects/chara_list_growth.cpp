#include "objects/chara_list_growth.h"

#include <algorithm>
#include <atomic>

namespace {

// Marks are numbered across runs: a row kept from a run before never takes a mark of this one for
// its own.
std::atomic<uint64_t> s_nMarks{0};

}  // namespace

cCharaListMark cCharaListGrowth::Mark(size_t listSize) {
  const bool unchanged =
      m_nMark != 0 && !m_bReshaped && m_nFirstChanged == kNone && m_apLeft.empty() && m_nMarkSize == listSize;
  if (!unchanged) {
    m_nMark = ++s_nMarks;
    m_nMarkSize = listSize;
    m_nFirstChanged = kNone;
    m_bReshaped = false;
    m_apLeft.clear();
  }
  return {m_nMark, listSize};
}

void cCharaListGrowth::Reshaped() {
  m_bReshaped = true;
  m_nFirstChanged = 0;
  m_apLeft.clear();
}

void cCharaListGrowth::EndChanged(size_t listSize) {
  // A summon into another list changes nothing of this one: counting the last place as changed
  // only makes a row be taken anew.
  m_nFirstChanged = std::min(m_nFirstChanged, listSize == 0 ? 0 : listSize - 1);
}

void cCharaListGrowth::Leaving(const cChara& chara, size_t listSize) {
  m_nFirstChanged = 0;
  if (m_bReshaped) return;
  // Once a good part of the list has gone, a row is taken anew as cheaply as it is mended: the log
  // stays within a quarter of the list.
  if (m_apLeft.size() >= std::max<size_t>(64, listSize / 4)) {
    Reshaped();
    return;
  }
  m_apLeft.push_back(&chara);
}
