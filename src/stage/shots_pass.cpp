#include "stage/shots_pass.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <list>

#include "core/walk_ahead.h"
#include "data/stage_data.h"
#include "objects/kept_shots.h"
#include "objects/shot.h"
#include "objects/stage_state.h"
#include "stage/full_scans.h"
#include "stage/list_trails.h"

namespace {
// Keep area 4 holds the player side's shots, 5 the computer side's.
constexpr int kPlayerShotKeepArea = 3;
constexpr int kComputerShotKeepArea = 4;

bool ShotGoes(cShot& shot, int subStep) {
  if (shot.StepShot()) return true;
  shot.ApplyGravity();
  shot.MoveShotY();
  shot.MoveShotX();
  if (subStep == 1 && shot.m_bIsShot) {
    const int area = shot.m_nControl == 0 ? kPlayerShotKeepArea : kComputerShotKeepArea;
    if (shot.IsBeyondKeepArea(g_StageFile.m_aKeepAreas[area])) return true;
  }
  return shot.ShotHitsBlock();
}

// Where the walk is in each shot group. A shot joins the stage's list and its group together, at
// their ends, so a group holds its shots in the list's order and the walk meets each shot at or after
// its group's place: one that goes is found from there and unlinked at once. Searching its group
// instead made a sub-step in which thousands of shots go quadratic. A place moves only when a shot of
// its group goes, so a sub-step in which no shot goes reads no group (a group's entries lie apart
// from the shots: reading each one as the walk passed cost a fetch a shot). A shot not found after
// its place (its group out of that order, or its number outside the groups) is searched for, as it
// always was.
class cShotGroupPlaces {
 public:
  explicit cShotGroupPlaces(cStageState& stage)
      : m_Stage(stage), m_nGroups(std::min(stage.m_aShotGroups.size(), m_aPlaces.size())) {
    for (size_t g = 0; g < m_nGroups; ++g) m_aPlaces[g] = stage.m_aShotGroups[g].begin();
  }
  // The shot the walk has reached goes: out of its group and the stage's list; the next place in the list.
  cShotList::iterator Erase(cShotList::iterator pos) {
    auto* place = PlaceOf(*pos);
    if (!place || &m_Stage != g_lpSceneStage) {
      // The search may take the shot out of any group (one whose number lies outside the groups was
      // listed in the first): no place may stay on it.
      StepPast(*pos);
      return EraseShot(pos);
    }
    *place = m_Stage.m_aShotGroups[static_cast<size_t>(pos->m_nKind)].erase(*place);
    return m_Stage.m_ShotList.erase(pos);
  }

 private:
  // Every place standing on the shot moves past it.
  void StepPast(const cShot& shot) {
    for (size_t g = 0; g < m_nGroups; ++g) {
      cShotGroup::iterator& place = m_aPlaces[g];
      if (place != m_Stage.m_aShotGroups[g].end() && *place == &shot) ++place;
    }
  }
  // The shot's place in its group, found between the group's place and its end (the place then
  // stands there); null when it is not there. The entries are looked at from both ends in turn: the
  // walk passes the still shots without moving the places, and a shot made lately that goes (the
  // newest lie at the group's end) would otherwise be searched for past all of them.
  cShotGroup::iterator* PlaceOf(const cShot& shot) {
    const size_t kind = static_cast<uint32_t>(shot.m_nKind);
    if (kind >= m_nGroups) return nullptr;
    cShotGroup::iterator& place = m_aPlaces[kind];
    cShotGroup::iterator front = place;
    cShotGroup::iterator back = m_Stage.m_aShotGroups[kind].end();
    while (front != back) {
      if (*front == &shot) return &(place = front);
      if (++front == back) break;
      if (*--back == &shot) return &(place = back);
    }
    return nullptr;
  }

  cStageState& m_Stage;
  // Made once a sub-step: a fixed array, so that the pass allocates nothing.
  std::array<cShotGroup::iterator, kStageGroupCount> m_aPlaces{};
  size_t m_nGroups;
};

}  // namespace

void StepShots(cStageState& stage, int subStep) {
  cKeptShots& kept = stage.m_KeptShots;
  kept.Compact();
  cShotGroupPlaces places(stage);
  // The shots lying still would change nothing and find nothing (their cells' blocks are asked
  // first, read only): the others are stepped, in the list's order.
  if (!FullScans() && kept.StillShotsIdle(stage.m_ShotList)) {
    kept.ForEachMoving([&](cShotList::iterator it) {
      if (ShotGoes(*it, subStep))
        places.Erase(it);
      else
        kept.ShotStepped(*it);
    });
    return;
  }
  // The next position is taken from the erase, so a shot that goes never leaves the walk dangling.
  // A step reads most of a shot.
  cWalkAhead walk(ShotListTrail());
  for (auto it = stage.m_ShotList.begin(); it != stage.m_ShotList.end();) {
    walk.Reach(&*it, {{-kListLinkBytes, static_cast<std::ptrdiff_t>(sizeof(cShot))}});
    if (ShotGoes(*it, subStep)) {
      it = places.Erase(it);
    } else {
      kept.ShotStepped(*it);
      ++it;
    }
  }
}
