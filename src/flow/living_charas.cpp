#include "flow/living_charas.h"

#include "objects/chara_base.h"
#include "objects/stage_hooks.h"

namespace {

// The appearance conditions as the activity pass tests them (an empty list holds; a once list that
// held stays held), without setting the latch: counting must not change what the pass decides.
bool AppearsNow(cCharaBase& chara) {
  cCharaType& type = chara.m_Type;
  if (type.m_aConds.empty()) return true;
  if (type.m_bCondLatch && chara.m_bCondLatch) return true;
  return EvalConditionList(type.m_aConds, type.m_nCondMode, &chara, nullptr);
}

}  // namespace

bool CountsAsLiving(cCharaBase& chara) {
  if (chara.m_bVanished || chara.m_nHp <= 0) return false;
  return chara.m_bSummonedNow ? AppearsNow(chara) : chara.m_bActive != 0;
}
