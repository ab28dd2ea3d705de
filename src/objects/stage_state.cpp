/*
 * Keeps the stage's characters grouped by kind three ways at once: a list per group, a row per
 * group that a pass walks in order, and a map from each character to its list node and row slot.
 * Joining and leaving keep these, the search index and the living tally in step, and give the
 * group a fresh stamp, so a copy of its list taken earlier stops matching. Leaving only nulls the
 * row slot; the row is compacted once its holes pass half of it.
 */
#include "objects/stage_state.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "core/containers.h"

#include "objects/chara_base.h"
#include "objects/shot.h"

cStageState* g_lpSceneStage = nullptr;

namespace {

// Group stamps are numbered across the run, so that a copy of a group taken in one stage never
// matches a group of another.
uint64_t NewGroupStamp() {
  // Raised before use from 0, so the first stamp is 1 and none is ever 0, the value
  // CharaGroupStamp gives for a group out of range.
  static std::atomic<uint64_t> s_nLast{0};
  return ++s_nLast;
}

}  // namespace

cStageState::cStageState()
    : m_aShotGroups(kStageGroupCount),
      m_abActiveGroups(kActivityFlagCount, 0),
      m_anStageVars(kStageVarCount, 0),
      m_aCharaGroups(kStageGroupCount),
      m_aCharaGroupRows(kStageGroupCount),
      m_anCharaGroupRowHoles(kStageGroupCount, 0) {
  m_anCharaGroupStamps.resize(m_aCharaGroups.size());
  for (uint64_t& stamp : m_anCharaGroupStamps) stamp = NewGroupStamp();
}

cStageState::~cStageState() = default;

void cStageState::JoinCharaGroup(cCharaBase& chara) {
  if (m_aCharaGroups.empty()) return;
  // A kind outside the groups is reported by the checked access, which gives the first group.
  std::list<cCharaBase*>& group = VecAt(m_aCharaGroups, chara.m_nKind);
  // The same index the checked access chose, so the row, the stamp and the place agree with the
  // list the character went into.
  const size_t at = chara.m_nKind >= 0 && static_cast<size_t>(chara.m_nKind) < m_aCharaGroups.size()
                        ? static_cast<size_t>(chara.m_nKind)
                        : 0;
  group.push_back(&chara);
  std::vector<cCharaBase*>& row = m_aCharaGroupRows[at];
  row.push_back(&chara);
  m_anCharaGroupStamps[at] = NewGroupStamp();
  // A second join of the same character replaces its place, so a leave takes out only the last
  // join's node and slot.
  m_CharaGroupPlaces.insert_or_assign(&chara, cCharaGroupPlace{at, std::prev(group.end()), row.size() - 1});
  m_CharaIndex.File(chara, static_cast<int>(at));
  m_LivingTally.Join(chara, at);
}

void cStageState::LeaveCharaGroup(cCharaBase& chara) {
  const auto joined = m_CharaGroupPlaces.find(&chara);
  if (joined == m_CharaGroupPlaces.end()) return;
  const size_t g = joined->second.nGroup;
  m_aCharaGroups[g].erase(joined->second.place);
  m_anCharaGroupStamps[g] = NewGroupStamp();
  m_aCharaGroupRows[g][joined->second.nRowSlot] = nullptr;
  m_CharaGroupPlaces.erase(joined);
  // Compacts when the holes pass half the row: in a row of 10, the fifth hole gives 10, not above
  // 10, and the sixth gives 12 and compacts.
  if (++m_anCharaGroupRowHoles[g] * 2 > m_aCharaGroupRows[g].size()) CompactCharaGroupRow(g);
  m_CharaIndex.Unfile(chara);
  m_LivingTally.Leave(chara);
}

void cStageState::CompactCharaGroupRow(size_t g) {
  std::vector<cCharaBase*>& row = m_aCharaGroupRows[g];
  size_t kept = 0;
  for (size_t slot = 0; slot < row.size(); ++slot) {
    cCharaBase* chara = row[slot];
    if (!chara) continue;
    if (kept != slot) {
      // A character joined twice (its list holds it twice) is placed by its last join alone.
      const auto joined = m_CharaGroupPlaces.find(chara);
      // A place that points at another slot belongs to a later join of the same character, so it
      // is left as it is.
      if (joined != m_CharaGroupPlaces.end() && joined->second.nRowSlot == slot) joined->second.nRowSlot = kept;
      row[kept] = chara;
    }
    ++kept;
  }
  row.resize(kept);
  m_anCharaGroupRowHoles[g] = 0;
}

int cStageState::GroupOf(const cCharaBase& chara) const {
  const auto joined = m_CharaGroupPlaces.find(&chara);
  return joined == m_CharaGroupPlaces.end() ? -1 : static_cast<int>(joined->second.nGroup);
}

void cStageState::ClearCharaGroups() {
  for (std::list<cCharaBase*>& group : m_aCharaGroups) group.clear();
  for (std::vector<cCharaBase*>& row : m_aCharaGroupRows) row.clear();
  for (size_t& holes : m_anCharaGroupRowHoles) holes = 0;
  // Fresh stamps for every group, so copies taken before the clear no longer match.
  for (uint64_t& stamp : m_anCharaGroupStamps) stamp = NewGroupStamp();
  m_CharaGroupPlaces.clear();
  m_CharaIndex.Clear();
  m_LivingTally.clear();
}

int StageOriginCells(int axis) {
  const cStageState* stage = g_lpSceneStage;
  if (!stage) return 0;
  return axis == 0 ? stage->m_ScrollX.m_nMarginCells : stage->m_ScrollY.m_nMarginCells;
}
