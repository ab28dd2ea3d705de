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
  static std::atomic<uint64_t> s_nLast{0};
  return ++s_nLast;
}

}  // namespace

cStageState::cStageState()
    : m_aShotGroups(kStageGroupCount),
      m_abActiveGroups(kActivityFlagCount, 0),
      m_anStageVars(kStageVarCount, 0),
      m_aCharaGroups(kStageGroupCount) {
  m_anCharaGroupStamps.resize(m_aCharaGroups.size());
  for (uint64_t& stamp : m_anCharaGroupStamps) stamp = NewGroupStamp();
}

cStageState::~cStageState() = default;

void cStageState::JoinCharaGroup(cCharaBase& chara) {
  if (m_aCharaGroups.empty()) return;
  // A kind outside the groups is reported by the checked access, which gives the first group.
  std::list<cCharaBase*>& group = VecAt(m_aCharaGroups, chara.m_nKind);
  const size_t at = chara.m_nKind >= 0 && static_cast<size_t>(chara.m_nKind) < m_aCharaGroups.size()
                        ? static_cast<size_t>(chara.m_nKind)
                        : 0;
  group.push_back(&chara);
  const uint64_t stamp = NewGroupStamp();
  // A row taken of the group follows a join at its end: a stage that summons into a large group
  // does not copy the group again for every drawing.
  if (at < m_aCharaGroupRows.size() && m_anCharaGroupRowStamps[at] == m_anCharaGroupStamps[at]) {
    m_aCharaGroupRows[at].push_back(&chara);
    m_anCharaGroupRowStamps[at] = stamp;
  }
  m_anCharaGroupStamps[at] = stamp;
  m_CharaGroupPlaces.insert_or_assign(&chara, cCharaGroupPlace{at, std::prev(group.end())});
  m_CharaIndex.File(chara, static_cast<int>(at));
  m_LivingTally.Join(chara, at);
}

void cStageState::LeaveCharaGroup(cCharaBase& chara) {
  const auto joined = m_CharaGroupPlaces.find(&chara);
  if (joined == m_CharaGroupPlaces.end()) return;
  m_aCharaGroups[joined->second.nGroup].erase(joined->second.place);
  m_anCharaGroupStamps[joined->second.nGroup] = NewGroupStamp();
  m_CharaGroupPlaces.erase(joined);
  m_CharaIndex.Unfile(chara);
  m_LivingTally.Leave(chara);
}

const std::vector<cCharaBase*>& cStageState::CharaGroupRow(size_t g) {
  if (m_aCharaGroupRows.size() != m_aCharaGroups.size()) {
    m_aCharaGroupRows.resize(m_aCharaGroups.size());
    m_anCharaGroupRowStamps.assign(m_aCharaGroups.size(), 0);
  }
  std::vector<cCharaBase*>& row = m_aCharaGroupRows[g];
  if (m_anCharaGroupRowStamps[g] != m_anCharaGroupStamps[g]) {
    row.assign(m_aCharaGroups[g].begin(), m_aCharaGroups[g].end());
    m_anCharaGroupRowStamps[g] = m_anCharaGroupStamps[g];
  }
  return row;
}

int cStageState::GroupOf(const cCharaBase& chara) const {
  const auto joined = m_CharaGroupPlaces.find(&chara);
  return joined == m_CharaGroupPlaces.end() ? -1 : static_cast<int>(joined->second.nGroup);
}

void cStageState::ClearCharaGroups() {
  for (std::list<cCharaBase*>& group : m_aCharaGroups) group.clear();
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
