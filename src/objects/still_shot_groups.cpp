/*
 * Gathers still shots into groups by the cells and kind their block test reads, so a group's cells
 * are checked once instead of each shot's. A hash index finds a group by its key; the group counts
 * its shots and sits in a live list that drops it by swap-removal. An emptied group's slot is
 * reused by the next new key, and only a new group is charged to the ledger.
 */
#include "objects/still_shot_groups.h"

#include <algorithm>

#include "core/numbers.h"
#include "data/block_type.h"
#include "objects/heap_bytes.h"
#include "objects/object.h"
#include "objects/shot.h"
#include "objects/stage_memory.h"

cShotCellsKey cShotCellsKey::Of(const cShot& shot) {
  cShotCellsKey key;
  // A shot that passes blocks keeps the all-zero key with bTested 0, so all such shots share one
  // group, which QuietAndClear always passes.
  if (shot.m_Settings.m_bThroughBlocks == 1) return key;
  const cDblRect& r = shot.m_HitBox.rect;
  // Shifting by 5 gives cells of 32 dots: a left edge at 70.9 truncates to 70 and lands in column
  // 2.
  key.nLeft = TruncToInt(r.left) >> 5;
  key.nRight = TruncToInt(r.right) >> 5;
  key.nTop = TruncToInt(r.top) >> 5;
  key.nBottom = TruncToInt(r.bottom) >> 5;
  key.nKind = shot.m_nKind;
  key.bTested = 1;
  return key;
}

size_t cStillShotGroups::cKeyHash::operator()(const cShotCellsKey& key) const {
  uint64_t h = 0;
  // Each field is mixed in by xor and multiply in turn, so the order of fields matters; the final
  // fold makes the low bits depend on the high ones.
  for (int32_t v : {key.nLeft, key.nRight, key.nTop, key.nBottom, key.nKind, key.bTested})
    h = (h ^ static_cast<uint32_t>(v)) * 0x9e3779b97f4a7c15ULL;
  return static_cast<size_t>(h ^ (h >> 29));
}

int64_t cStillShotGroups::GroupBytes() {
  return HashNodeBytes<cShotCellsKey, int32_t>() + 2 * static_cast<int64_t>(sizeof(cGroup) + 2 * sizeof(int32_t));
}

bool cStillShotGroups::QuietAndClear(const cShotCellsKey& key) {
  if (!key.bTested) return true;
  // As the narrow shot's test asks them (cShot::ShotHitsBlock), read only.
  for (int32_t column : {key.nLeft, key.nRight})
    for (int32_t row : {key.nTop, key.nBottom}) {
      const cBlock* block = BlockAtCell(column, row);
      if (!block) continue;
      if (!block->m_aConds.empty()) return false;
      if (key.nKind != block->m_nPassGroup && block->m_nContact != 0) return false;
    }
  return true;
}

int32_t cStillShotGroups::Join(const cShot& shot) {
  const cShotCellsKey key = cShotCellsKey::Of(shot);
  if (auto found = m_Index.find(key); found != m_Index.end()) {
    ++m_aGroups[static_cast<size_t>(found->second)].nShots;
    return found->second;
  }
  const int64_t bytes = GroupBytes();
  // Checked against the room alone: a group that does not fit is neither counted as a refusal nor
  // reported, and the shot stays ungathered.
  if (StageMemoryRoom() < bytes) return -1;
  SettleStageMemory(bytes, kMemObjects);
  m_nBytes += bytes;
  int32_t group = 0;
  if (!m_aFree.empty()) {
    group = m_aFree.back();
    m_aFree.pop_back();
  } else {
    group = static_cast<int32_t>(m_aGroups.size());
    m_aGroups.emplace_back();
  }
  m_aGroups[static_cast<size_t>(group)] = cGroup{key, 1, static_cast<uint32_t>(m_aLive.size())};
  m_Index.emplace(key, group);
  m_aLive.push_back(group);
  return group;
}

void cStillShotGroups::Leave(int32_t group) {
  if (group < 0 || static_cast<size_t>(group) >= m_aGroups.size()) return;
  cGroup& left = m_aGroups[static_cast<size_t>(group)];
  // A group already empty is left alone, so an extra Leave cannot wrap its count below zero.
  if (left.nShots == 0 || --left.nShots > 0) return;
  // Emptied: its room is the ledger's again at its next recount.
  m_Index.erase(left.key);
  m_aFree.push_back(group);
  // The last live group fills the gap and takes over its place; when the group that left was the
  // last one, it moves onto itself.
  const int32_t moved = m_aLive.back();
  m_aLive[left.nLivePlace] = moved;
  m_aGroups[static_cast<size_t>(moved)].nLivePlace = left.nLivePlace;
  m_aLive.pop_back();
  m_nBytes -= GroupBytes();
}

void cStillShotGroups::Clear() { *this = cStillShotGroups(); }

bool cStillShotGroups::AllQuietAndClear() const {
  return std::all_of(m_aLive.begin(), m_aLive.end(),
                     [&](int32_t group) { return QuietAndClear(m_aGroups[static_cast<size_t>(group)].key); });
}
