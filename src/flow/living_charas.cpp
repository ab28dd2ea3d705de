#include "flow/living_charas.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "objects/chara_base.h"
#include "objects/living_tally.h"
#include "objects/play_objects.h"
#include "objects/stage_hooks.h"
#include "objects/stage_state.h"

namespace {

// The appearance conditions as the activity pass tests them (an empty list holds; a once list that
// held stays held), without setting the latch: counting must not change what the pass decides.
bool AppearsNow(cCharaBase& chara) {
  cCharaType& type = chara.m_Type;
  if (type.m_aConds.empty()) return true;
  if (type.m_bCondLatch && chara.m_bCondLatch) return true;
  return EvalConditionList(type.m_aConds, type.m_nCondMode, &chara, nullptr);
}

// The heroes the tally counts: they are in the groups, not in the character list.
int64_t HeroesCounted(const cLivingTally& tally) {
  int64_t heroes = 0;
  for (const cHero& hero : g_HeroList) heroes += tally.Counts(hero) ? 1 : 0;
  return heroes;
}

}  // namespace

bool CountsAsLiving(cCharaBase& chara) {
  if (chara.m_bVanished || chara.m_nHp <= 0) return false;
  return chara.m_bSummonedNow ? AppearsNow(chara) : chara.m_bActive != 0;
}

int CountLivingCharas(cStageState& stage) {
  const cLivingTally& tally = stage.m_LivingTally;
  int64_t count = tally.Settled() - HeroesCounted(tally);
  // Summoned characters join the end of the character list in the order they are made.
  for (const cLivingTally::cSummoned& summoned : tally.SummonedNow())
    if (summoned.lpChara && CountsAsLiving(*summoned.lpChara)) ++count;
  return static_cast<int>(count);
}

int CountLivingInGroups(cStageState& stage) {
  const cLivingTally& tally = stage.m_LivingTally;
  int64_t count = tally.Settled();
  // Each joins the end of its group: a walk group by group meets them by group, then in the order
  // they came.
  const std::vector<cLivingTally::cSummoned>& summoned = tally.SummonedNow();
  auto byGroup = [](const cLivingTally::cSummoned& a, const cLivingTally::cSummoned& b) { return a.nGroup < b.nGroup; };
  auto countIn = [&](const std::vector<cLivingTally::cSummoned>& inOrder) {
    for (const cLivingTally::cSummoned& one : inOrder)
      if (one.lpChara && CountsAsLiving(*one.lpChara)) ++count;
  };
  if (std::is_sorted(summoned.begin(), summoned.end(), byGroup)) {
    countIn(summoned);
  } else {
    std::vector<cLivingTally::cSummoned> inGroups = summoned;
    std::stable_sort(inGroups.begin(), inGroups.end(), byGroup);
    countIn(inGroups);
  }
  return static_cast<int>(count);
}

size_t CharasACountLooksAt(const cStageState& stage) { return stage.m_LivingTally.SummonedNowLeft(); }

bool LivingTallyMatchesCharas(const cStageState& stage) {
  int64_t living = 0;
  for (const auto& group : stage.CharaGroups())
    for (const cCharaBase* chara : group)
      if (chara && !chara->m_bSummonedNow && !chara->m_bVanished && chara->m_nHp > 0 && chara->m_bActive) ++living;
  return living == stage.m_LivingTally.Settled();
}
