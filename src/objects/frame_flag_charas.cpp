/*
 * Keeps the noted characters in a vector, each character storing its own position in
 * m_nFrameFlagSlot, so Note, Holds and Forget need no search. Forget leaves a null in place rather
 * than erasing, so the slots of the other characters stay valid. ClearEach later compacts the
 * vector and gives every kept character its new slot, while -1 marks a character that is not
 * noted.
 */
#include "objects/frame_flag_charas.h"

#include "objects/chara_base.h"
#include "objects/flow_state.h"

void cFrameFlagCharas::Note(cCharaBase& chara) {
  if (Holds(chara)) return;
  Place(chara, m_apCharas.size());
  m_apCharas.push_back(&chara);
}

void cFrameFlagCharas::Forget(cCharaBase& chara) {
  if (Holds(chara)) m_apCharas[static_cast<size_t>(chara.m_nFrameFlagSlot)] = nullptr;
  Unplace(chara);
}

bool cFrameFlagCharas::Holds(const cCharaBase& chara) const {
  const int32_t slot = chara.m_nFrameFlagSlot;
  return slot >= 0 && static_cast<size_t>(slot) < m_apCharas.size() && m_apCharas[static_cast<size_t>(slot)] == &chara;
}

bool cFrameFlagCharas::StillFlagged(const cCharaBase& chara) {
  if (chara.m_anBlockSummon[0] != 0 || chara.m_anBlockSummon[1] != 0 || chara.m_bSomeStartedFrame) return true;
  for (const cFlowState& state : chara.m_aFlowStates)
    if (state.m_bTriedFrame || state.m_bStartedFrame) return true;
  return false;
}

void cFrameFlagCharas::Place(cCharaBase& chara, size_t slot) { chara.m_nFrameFlagSlot = static_cast<int32_t>(slot); }

void cFrameFlagCharas::Unplace(cCharaBase& chara) { chara.m_nFrameFlagSlot = -1; }
