/*
 * Keeps a running count of the joined characters that are living and were not summoned in the
 * current sub-step, adjusted one character at a time. Each character carries a mark holding the id
 * of the tally it joined, and Join, Leave and Recount act only while that mark matches. Characters
 * summoned now also sit in a vector, and each keeps its slot in it so that Leave can null the
 * entry. clear and ForgetSummonedNow drop the vector; clear also takes a new id, so old marks stop
 * matching without any character being touched.
 */
#include "objects/living_tally.h"

#include <atomic>

#include "objects/chara_base.h"
#include "objects/stage_state.h"

namespace {

// Tallies are numbered from 1 across the run, so that a mark left on a character by a tally cleared
// or gone never names another.
uint32_t NewTallyId() {
  static std::atomic<uint32_t> s_nLast{0};
  uint32_t id = ++s_nLast;
  // Zero is skipped when the counter wraps, because Leave writes 0 as the mark of a character that
  // joined none.
  if (id == 0) id = ++s_nLast;
  return id;
}

// Activity first: the activity pass recounts many a character that is not present.
bool Living(const cCharaBase& chara) { return chara.m_bActive != 0 && !chara.m_bVanished && chara.m_nHp > 0; }

}  // namespace

cLivingTally::cLivingTally() : m_nId(NewTallyId()) {}

bool cLivingTally::Joined(const cCharaBase& chara) const { return chara.m_nLivingTally == m_nId; }

bool cLivingTally::Counts(const cCharaBase& chara) const { return Joined(chara) && chara.m_bCountedLiving; }

void cLivingTally::Join(cCharaBase& chara, size_t group) {
  // Leaving first keeps a rejoin from being counted twice in m_nSettled or holding two summoned
  // slots.
  if (Joined(chara)) Leave(chara);
  chara.m_nLivingTally = m_nId;
  chara.m_bCountedLiving = 0;
  chara.m_nSummonedNowSlot = -1;
  if (chara.m_bSummonedNow) {
    chara.m_nSummonedNowSlot = static_cast<int32_t>(m_SummonedNow.size());
    m_SummonedNow.push_back({&chara, group});
    ++m_nSummonedNowLeft;
  }
  Recount(chara);
}

void cLivingTally::Leave(cCharaBase& chara) {
  if (!Joined(chara)) return;
  if (chara.m_bCountedLiving) --m_nSettled;
  const int32_t slot = chara.m_nSummonedNowSlot;
  // The slot may be from an earlier vector or hold another character, so it is used only when it
  // still points at this one.
  if (slot >= 0 && static_cast<size_t>(slot) < m_SummonedNow.size() &&
      m_SummonedNow[static_cast<size_t>(slot)].lpChara == &chara) {
    m_SummonedNow[static_cast<size_t>(slot)].lpChara = nullptr;
    --m_nSummonedNowLeft;
  }
  chara.m_nLivingTally = 0;
  chara.m_bCountedLiving = 0;
  chara.m_nSummonedNowSlot = -1;
}

void cLivingTally::clear() {
  m_nId = NewTallyId();
  m_nSettled = 0;
  m_SummonedNow.clear();
  m_nSummonedNowLeft = 0;
}

void cLivingTally::Recount(cCharaBase& chara) {
  if (!Joined(chara)) return;
  const int32_t counted = !chara.m_bSummonedNow && Living(chara) ? 1 : 0;
  // Only the change is applied: counted 1 after a stored 0 adds 1, and 0 after a stored 1 takes 1
  // away.
  m_nSettled += counted - chara.m_bCountedLiving;
  chara.m_bCountedLiving = counted;
}

void cLivingTally::ForgetSummonedNow() {
  for (const cSummoned& summoned : m_SummonedNow)
    if (summoned.lpChara) summoned.lpChara->m_nSummonedNowSlot = -1;
  m_SummonedNow.clear();
  m_nSummonedNowLeft = 0;
}

void RecountLiving(cCharaBase& chara) {
  if (cStageState* stage = g_lpSceneStage) stage->m_LivingTally.Recount(chara);
}
