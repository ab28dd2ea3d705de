// "消滅": defeats the characters of a type, erases the shots of a group, or defeats the actor's
// descendants and erases their shots, counting what went when asked.
#include <cstdint>
#include <deque>
#include <list>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/containers.h"
#include "flow/living_charas.h"
#include "flow/object_cmds.h"
#include "objects/chara_base.h"
#include "objects/object_bounds.h"
#include "objects/play_objects.h"
#include "objects/shot.h"
#include "objects/stage_state.h"

namespace {

// What goes (P0): "キャラ", "ショット", "子以下のキャラ", "子のショット",
// "子以下のキャラと子以下のショット", "子以下のキャラと孫以下のショット".
enum : int {
  kCharasOfType = 0,
  kShotsOfGroup,
  kDescendants,
  kOwnShots,
  kDescendantsAndAllShots,
  kDescendantsAndTheirShots,
};

// How far down the links the descendants are followed: a link chain made by the game's data can be
// cyclic or arbitrarily long.
constexpr int kMaxDescendantDepth = 1000;

int CountLivingShots(const cStageState& stage) {
  int count = 0;
  for (const cShot& shot : stage.m_ShotList)
    if (!shot.m_bErase) ++count;
  return count;
}

// Flags the shot while the stage defers erasing; else takes it out of its group index and the
// stage's shot list (its destructor unregisters it from its owner and target).
// Erases the shots at once, or marks them when shots may not be erased now. All in one pass over
// the shot groups and the shot list: one pass for each shot made erasing thousands of shots take
// a hundred million steps.
void EraseShotsNow(cStageState& stage, const std::vector<cShot*>& shots) {
  if (shots.empty()) return;
  if (stage.m_bDeferShotErase) {
    for (cShot* shot : shots) shot->m_bErase = 1;
    stage.m_bShotsMayBeFlagged = true;
    return;
  }
  const std::unordered_set<const cShot*> doomed(shots.begin(), shots.end());
  // Their links go from each character they name in one pass too, and the shots forget the
  // characters, so that going they look for nothing.
  std::unordered_set<cCharaBase*> named;
  for (cShot* shot : shots) {
    if (shot->m_lpTarget) named.insert(shot->m_lpTarget);
    if (shot->m_lpOwner) named.insert(shot->m_lpOwner);
  }
  for (cCharaBase* chara : named) {
    chara->m_aShotLinks.EraseIf([&](const cShotLink& link) { return doomed.count(link.lpShot) != 0; });
    RenumberShotLinks(*chara);
  }
  for (cShot* shot : shots) shot->m_lpTarget = shot->m_lpOwner = nullptr;
  for (auto& group : stage.m_aShotGroups) group.remove_if([&](const cShot* shot) { return doomed.count(shot) != 0; });
  stage.m_ShotList.remove_if([&](const cShot& shot) { return doomed.count(&shot) != 0; });
}

// The shots the character fired (its owner links), added to shots; taken first, as erasing
// changes the links.
void AddShotsOf(const cCharaBase& chara, std::vector<cShot*>& shots) {
  for (const cShotLink& link : chara.m_aShotLinks)
    if (link.nKind == kShotLinkOwner && link.lpShot) shots.push_back(link.lpShot);
}

// The actor's descendants down to the depth limit, nearest first, each once.
std::vector<cCharaBase*> Descendants(cCharaBase& actor) {
  std::vector<cCharaBase*> found;
  std::unordered_set<const cCharaBase*> seen{&actor};
  std::deque<std::pair<cCharaBase*, int>> pending{{&actor, 0}};
  while (!pending.empty()) {
    auto [chara, depth] = pending.front();
    pending.pop_front();
    if (depth >= kMaxDescendantDepth) continue;
    for (const cCharaLink& link : chara->m_aLinks) {
      if (link.nSlot != kLinkChild || !link.lpChara || !seen.insert(link.lpChara).second) continue;
      found.push_back(link.lpChara);
      pending.emplace_back(link.lpChara, depth + 1);
    }
  }
  return found;
}

void VanishCharasOfType(cStageState& stage, cCharaBase& actor, int type, bool inactiveToo) {
  const std::list<cCharaBase*> list = VecAt(stage.CharaGroups(), type);  // defeat never unlinks: a copy is safe
  for (cCharaBase* chara : list)
    if (chara && (inactiveToo || chara->m_bActive)) DefeatByCommand(*chara, actor);
}

void VanishShotsOfGroup(cStageState& stage, int group, bool inactiveToo) {
  std::vector<cShot*> shots;
  for (cShot* shot : VecAt(stage.m_aShotGroups, group))
    if (shot && (inactiveToo || shot->m_bActive)) shots.push_back(shot);
  EraseShotsNow(stage, shots);
}

bool TakesDescendants(int what) {
  return what == kDescendants || what == kDescendantsAndAllShots || what == kDescendantsAndTheirShots;
}

// What the command looks through to take: the group's characters or shots, or the descendants
// found; and the stage's shots, which erasing walks.
int64_t ObjectsTaken(const cStageState& stage, int what, int group, size_t descendants) {
  const auto sizeOf = [group](const auto& groups) {
    return group >= 0 && static_cast<size_t>(group) < groups.size()
               ? static_cast<int64_t>(groups[static_cast<size_t>(group)].size())
               : int64_t{0};
  };
  const int64_t shots = static_cast<int64_t>(stage.m_ShotList.size());
  switch (what) {
    case kCharasOfType: return sizeOf(stage.CharaGroups());
    case kShotsOfGroup: return sizeOf(stage.m_aShotGroups) + shots;
    case kOwnShots: return shots;
    default: return static_cast<int64_t>(descendants) + (what == kDescendants ? 0 : shots);
  }
}

}  // namespace

int CmdVanish(cCharaBase& actor, const cFlowCmd& cmd) {
  cStageState* stage = g_lpSceneStage;
  if (!stage) return 0;
  const bool count = Param(cmd, 3) != 0;
  const int what = Param(cmd, 0);
  const std::vector<cCharaBase*> descendants = TakesDescendants(what) ? Descendants(actor) : std::vector<cCharaBase*>();
  // It looks through what it takes and, twice more when it counts, the shots and the characters
  // summoned in the sub-step (the other characters are kept counted).
  const int64_t counted = static_cast<int64_t>(CharasACountLooksAt(*stage) + stage->m_ShotList.size());
  if (!RoomToWalkObjects(ObjectsTaken(*stage, what, Param(cmd, 1), descendants.size()) + (count ? 2 * counted : 0)))
    return 0;
  const int charasBefore = count ? CountLivingInGroups(*stage) : 0;
  const int shotsBefore = count ? CountLivingShots(*stage) : 0;

  switch (what) {
    case kCharasOfType: VanishCharasOfType(*stage, actor, Param(cmd, 1), Param(cmd, 2) != 0); break;
    case kShotsOfGroup: VanishShotsOfGroup(*stage, Param(cmd, 1), Param(cmd, 2) != 0); break;
    case kOwnShots: {
      std::vector<cShot*> shots;
      AddShotsOf(actor, shots);
      EraseShotsNow(*stage, shots);
      break;
    }
    case kDescendants:
    case kDescendantsAndAllShots:
    case kDescendantsAndTheirShots: {
      // Defeat only sets flags: the shots of all go in one pass after, as erasing walks every shot
      // list and thousands of descendants would walk them thousands of times.
      std::vector<cShot*> shots;
      if (what == kDescendantsAndAllShots) AddShotsOf(actor, shots);
      for (cCharaBase* descendant : descendants) {
        DefeatByCommand(*descendant, actor);
        if (what != kDescendants) AddShotsOf(*descendant, shots);
      }
      EraseShotsNow(*stage, shots);
      break;
    }
    default: break;
  }

  if (count && stage->m_lpFlowVars) {
    stage->m_lpFlowVars[0] = charasBefore - CountLivingInGroups(*stage);
    stage->m_lpFlowVars[1] = shotsBefore - CountLivingShots(*stage);
  }
  return 0;
}
