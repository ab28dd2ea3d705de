// The character searches of the target commands and the aiming shots.
#include <algorithm>
#include <cstdlib>

#include "core/containers.h"
#include "data/stage_data.h"
#include "objects/chara_base.h"
#include "objects/chara_search_index.h"
#include "objects/object.h"
#include "objects/object_bounds.h"
#include "objects/stage_state.h"

namespace {

// Which characters of a search's range qualify, beside its filter.
enum class cQualifier { kOnScreen, kOffScreen, kActive };

bool Qualifies(const cCharaBase& chara, cQualifier qualifier) {
  switch (qualifier) {
    case cQualifier::kOnScreen: return chara.m_bActive && chara.m_bOnScreen;
    case cQualifier::kOffScreen: return chara.m_bActive && !chara.m_bOnScreen;
    case cQualifier::kActive: return chara.m_bActive != 0;
  }
  return false;
}

// The characters the index need look at for the qualifier.
cCharaSearchIndex::cScreenPart ScreenPart(cQualifier qualifier) {
  switch (qualifier) {
    case cQualifier::kOnScreen: return cCharaSearchIndex::cScreenPart::kOnScreen;
    case cQualifier::kOffScreen: return cCharaSearchIndex::cScreenPart::kOffScreen;
    case cQualifier::kActive: break;
  }
  return cCharaSearchIndex::cScreenPart::kBoth;
}

bool Passes(const cCharaBase& chara, const CHARAFILTER* filter) {
  return filter ? PassesCharaFilter(chara, *filter) : chara.m_bDead == 0;
}

struct cFound {
  cCharaBase* lpChara = nullptr;
  int64_t nDistance = 0;
};

// The walk of FindNearestChara over one class of candidates: the strictly nearest wins, so that
// the first of equally near characters stays.
cFound Nearest(int x, int y, const std::list<cCharaBase*>& list, const CHARAFILTER* filter, cQualifier qualifier) {
  cFound best;
  for (cCharaBase* chara : list) {
    if (!chara || !Qualifies(*chara, qualifier) || !Passes(*chara, filter)) continue;
    const int64_t distance =
        std::llabs(int64_t{chara->ScreenCentreX()} - x) + std::llabs(int64_t{chara->ScreenCentreY()} - y);
    if (!best.lpChara || distance < best.nDistance) best = {chara, distance};
  }
  return best;
}

class cQualifiedTest final : public cCharaSearchIndex::cCandidateTest {
 public:
  cQualifiedTest(cQualifier qualifier, const CHARAFILTER* filter) : m_Qualifier(qualifier), m_lpFilter(filter) {}
  bool Accepts(const cCharaBase& chara) const override {
    return Qualifies(chara, m_Qualifier) && Passes(chara, m_lpFilter);
  }

 private:
  cQualifier m_Qualifier;
  const CHARAFILTER* m_lpFilter;
};

// Groups of fewer characters are walked: below this the walk costs less than the index's cells.
constexpr size_t kIndexedGroupSize = 128;
// What an index search may look at beyond the group's size before the walk is the cheaper way.
constexpr int64_t kIndexWorkSlack = 64;

// The nearest qualified character of the groups, in their order: the first group's list, then the
// next; what is looked at in the groups of kIndexedGroupSize or more is added to `work`.
cFound NearestInGroups(cStageState& stage, int x, int y, int firstGroup, int lastGroup, const CHARAFILTER* filter,
                       cQualifier qualifier, int64_t& work) {
  cFound best;
  const auto& groups = stage.CharaGroups();
  for (int g = firstGroup; g <= lastGroup; ++g) {
    const std::list<cCharaBase*>& list = groups[static_cast<size_t>(g)];
    cFound found;
    bool walk = list.size() < kIndexedGroupSize;
    if (!walk) {
      const cCharaSearchIndex::cNearest indexed =
          stage.CharaIndex().Nearest(g, ScreenPart(qualifier), x, y, cQualifiedTest(qualifier, filter),
                                     static_cast<int64_t>(list.size()) + kIndexWorkSlack);
      work += indexed.nWork;
      walk = !indexed.bAnswered;
      found = {indexed.lpChara, indexed.nDistance};
    }
    if (walk) {
      if (list.size() >= kIndexedGroupSize) work += static_cast<int64_t>(list.size());
      found = Nearest(x, y, list, filter, qualifier);
    }
    // An equally near character of a later group comes later in the groups' order.
    if (found.lpChara && (!best.lpChara || found.nDistance < best.nDistance)) best = found;
  }
  return best;
}

}  // namespace

bool PassesCharaFilter(const cCharaBase& chara, const CHARAFILTER& filter) {
  if (chara.m_bDead) return false;
  const cCharaType& type = chara.m_Type;
  if (filter.bById && type.m_nCharaId != filter.nId) return false;
  if (filter.bExcludeNumber && chara.m_nNumber == filter.nExcludeNumber) return false;
  if (filter.bNotInvincible1 && type.m_nOpt32 == 1) return false;
  if (filter.bNotInvincible2 && type.m_nOpt32 == 2) return false;
  if (filter.bNotBlockChara && type.m_bBlockChara != 0) return false;
  if (filter.bByVar && !CompareByOp(VecAt(chara.m_anVars, filter.nVar), filter.nOperand, filter.nCompare)) return false;
  return true;
}

cCharaBase* FindCharaInList(const std::list<cCharaBase*>& list, const CHARAFILTER& filter) {
  for (cCharaBase* chara : list)
    if (chara && PassesCharaFilter(*chara, filter)) return chara;
  return nullptr;
}

cCharaBase* FindLinkedChara(const cCharaBase& chara, int slot, const CHARAFILTER& filter, int byKind, int kind) {
  for (auto link = chara.m_aLinks.rbegin(); link != chara.m_aLinks.rend(); ++link) {
    if (link->nSlot != slot || !link->lpChara) continue;
    if (!PassesCharaFilter(*link->lpChara, filter)) continue;
    if (byKind && link->lpChara->m_nKind != kind) continue;
    return link->lpChara;
  }
  return nullptr;
}

cCharaBase* FindNearestChara(int x, int y, const std::list<cCharaBase*>& list, int mode, const CHARAFILTER* filter) {
  switch (mode) {
    case 0:
      if (cCharaBase* onScreen = Nearest(x, y, list, filter, cQualifier::kOnScreen).lpChara) return onScreen;
      return Nearest(x, y, list, filter, cQualifier::kOffScreen).lpChara;
    case 1: return Nearest(x, y, list, filter, cQualifier::kActive).lpChara;
    case 2: return Nearest(x, y, list, filter, cQualifier::kOnScreen).lpChara;
    default: return nullptr;
  }
}

bool RoomToSearchGroups(const cStageState& stage, int firstGroup, int lastGroup) {
  const auto& groups = stage.CharaGroups();
  int64_t walked = 0;
  for (int g = std::max(firstGroup, 0); g <= lastGroup && g < static_cast<int>(groups.size()); ++g) {
    const size_t size = groups[static_cast<size_t>(g)].size();
    // A group searched through the index asks room for one character: a frame at its bound searches
    // no more; the rest of what it looks at counts after.
    walked += size < kIndexedGroupSize ? static_cast<int64_t>(size) : 1;
  }
  return RoomToWalkObjects(walked);
}

cCharaBase* FindNearestInGroups(cStageState& stage, int x, int y, int firstGroup, int lastGroup, int mode,
                                const CHARAFILTER* filter) {
  const int groups = static_cast<int>(stage.CharaGroups().size());
  firstGroup = std::max(firstGroup, 0);
  lastGroup = std::min(lastGroup, groups - 1);
  if (firstGroup > lastGroup || mode < 0 || mode > 2) return nullptr;
  int64_t work = 0;
  cFound found;
  switch (mode) {
    case 0:
      found = NearestInGroups(stage, x, y, firstGroup, lastGroup, filter, cQualifier::kOnScreen, work);
      if (!found.lpChara)
        found = NearestInGroups(stage, x, y, firstGroup, lastGroup, filter, cQualifier::kOffScreen, work);
      break;
    case 1: found = NearestInGroups(stage, x, y, firstGroup, lastGroup, filter, cQualifier::kActive, work); break;
    default: found = NearestInGroups(stage, x, y, firstGroup, lastGroup, filter, cQualifier::kOnScreen, work); break;
  }
  int64_t indexed = 0;  // the groups that asked room for one
  for (int g = firstGroup; g <= lastGroup; ++g)
    indexed += stage.CharaGroups()[static_cast<size_t>(g)].size() >= kIndexedGroupSize;
  CountObjectsWalked(work - indexed);
  return found.lpChara;
}

cCharaBase* FindNearestCharaTo(int x, int y, const std::list<cCharaBase*>& list) {
  return FindNearestChara(x, y, list, g_StageFile.m_bNearestOnScreen ? 2 : 0, nullptr);
}

cCharaBase* cObject::FindNearestToCentre(const std::list<cCharaBase*>& list) const {
  return FindNearestCharaTo(ScreenCentreX(), ScreenCentreY(), list);
}
