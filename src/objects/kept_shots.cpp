#include "objects/kept_shots.h"

#include <algorithm>
#include <cstdio>

#include "objects/shot.h"
#include "objects/stage_memory.h"

bool cKeptShots::Keeps(const cShot& shot) const { return shot.m_lpLinksEntered == &shot && shot.m_lpKeptBy == this; }

void cKeptShots::ShotListed(cShotList::iterator pos) {
  cShot& shot = *pos;
  // Only a shot that sits in the list is entered in its characters' links; a shot listed otherwise
  // (as some tests list them) is not kept, and the ledger and the passes walk the list.
  if (shot.m_lpLinksEntered != &shot || shot.m_lpKeptBy == this) return;
  shot.m_lpKeptBy = this;
  ++m_nListed;
  m_nBytes += ShotBytes(shot);
  const size_t slot = m_Slots.size();
  shot.m_nKeptSlot = static_cast<uint32_t>(slot);
  shot.m_nStillGroup = -1;
  m_Slots.push_back(pos);
  m_HashMemos.Forget(slot);
  Put(m_Listed, slot, true);
  Put(m_Moving, slot, true);
  Put(m_Touched, slot, true);
}

void cKeptShots::ShotLeaving(const cShot& shot) {
  if (!Keeps(shot)) return;
  --m_nListed;
  m_nBytes -= ShotBytes(shot);
  const size_t slot = shot.m_nKeptSlot;
  if (slot >= m_Slots.size() || &*m_Slots[slot] != &shot) return;
  m_StillGroups.Leave(shot.m_nStillGroup);
  m_HashMemos.Forget(slot);
  Put(m_Listed, slot, false);
  Put(m_Moving, slot, false);
  Put(m_Touched, slot, false);
  ++m_nGone;
}

void cKeptShots::StopLyingStill(cShot& shot) {
  m_StillGroups.Leave(shot.m_nStillGroup);
  shot.m_nStillGroup = -1;
  Put(m_Moving, shot.m_nKeptSlot, true);
}

void cKeptShots::ShotStepped(cShot& shot) {
  if (!Keeps(shot)) return;
  Put(m_Touched, shot.m_nKeptSlot, true);
  // Gathered only where its block test is known to find nothing: a shot over a cell with conditions
  // is stepped (and tested) in the list's order.
  const bool still = shot.m_bOnScreen && shot.LiesStill() && cStillShotGroups::QuietAndClear(cShotCellsKey::Of(shot));
  if (!still) {
    if (shot.m_nStillGroup >= 0) StopLyingStill(shot);
    m_HashMemos.Forget(shot.m_nKeptSlot);
    return;
  }
  // Gathered before its step, it lay still: the step changed nothing.
  if (shot.m_nStillGroup >= 0) return;
  m_HashMemos.Forget(shot.m_nKeptSlot);
  shot.m_nStillGroup = m_StillGroups.Join(shot);
  if (shot.m_nStillGroup >= 0) Put(m_Moving, shot.m_nKeptSlot, false);
}

void cKeptShots::ShotOffScreen(cShot& shot) {
  if (Keeps(shot) && shot.m_nStillGroup >= 0) StopLyingStill(shot);
}

void cKeptShots::AllMet(double scrollX, double scrollY) {
  std::fill(m_Touched.begin(), m_Touched.end(), 0);
  m_bViewSeen = true;
  m_dViewX = scrollX;
  m_dViewY = scrollY;
}

void cKeptShots::Compact() {
  if (m_nListed == 0 && !m_Slots.empty()) {
    // The list emptied (a new attempt, or every shot went): nothing kept but the bytes' count.
    m_Slots = cDoublingChunks<cShotList::iterator>();
    m_Listed = {};
    m_Moving = {};
    m_Touched = {};
    m_nGone = 0;
    m_StillGroups.Clear();
    m_HashMemos.ForgetAll();
    return;
  }
  if (m_nGone < 64 || m_nGone * 2 < m_Slots.size()) return;
  // Made compact in place (a slot only moves down): the shots before the first slot gone keep their
  // slots (and their blocks what they did to the hash); each shot after it is told its new slot, a
  // write into a shot of a long list that the walk asks for some shots ahead.
  size_t firstGone = m_Slots.size();
  size_t to = 0;
  constexpr size_t kAhead = 16;
  for (size_t slot = 0; slot < m_Slots.size(); ++slot) {
    if (!Test(m_Listed, slot)) {
      firstGone = std::min(firstGone, slot);
      continue;
    }
    const size_t ahead = slot + kAhead;
    if (firstGone < slot && ahead < m_Slots.size() && Test(m_Listed, ahead))
      __builtin_prefetch(&m_Slots[ahead]->m_nKeptSlot, 1);
    if (to != slot) {
      m_Slots[slot]->m_nKeptSlot = static_cast<uint32_t>(to);
      m_Slots[to] = m_Slots[slot];
      Put(m_Listed, to, true);
      Put(m_Moving, to, Test(m_Moving, slot));
      Put(m_Touched, to, Test(m_Touched, slot));
    }
    ++to;
  }
  m_Slots.Truncate(to);
  for (std::vector<uint64_t>* bits : {&m_Listed, &m_Moving, &m_Touched}) TruncateSlotBits(*bits, to);
  m_nGone = 0;
  m_HashMemos.ForgetFrom(firstGone);
}

bool cKeptShots::MatchesList(const cShotList& list) const {
  size_t kept = 0;
  int64_t bytes = 0;
  size_t misplaced = 0;
  size_t wronglyStill = 0;
  std::vector<uint32_t> inGroups(m_StillGroups.GroupRoom(), 0);
  for (const cShot& shot : list) {
    kept += Keeps(shot) ? 1 : 0;
    bytes += ShotBytes(shot);
    if (!Keeps(shot)) continue;
    const size_t slot = shot.m_nKeptSlot;
    if (slot >= m_Slots.size() || &*m_Slots[slot] != &shot || !Test(m_Listed, slot)) {
      ++misplaced;
      continue;
    }
    const int32_t group = shot.m_nStillGroup;
    if (group < 0) {
      wronglyStill += Test(m_Moving, slot) ? 0 : 1;
      continue;
    }
    // A gathered shot lies still and on screen, in the group of its cells, and is not stepped.
    const bool holds = static_cast<size_t>(group) < inGroups.size() && !Test(m_Moving, slot) && shot.m_bOnScreen &&
                       shot.LiesStill() && m_StillGroups.KeyOf(group) == cShotCellsKey::Of(shot);
    if (!holds) {
      ++wronglyStill;
      continue;
    }
    ++inGroups[static_cast<size_t>(group)];
  }
  size_t groupsOff = 0;
  for (size_t group = 0; group < inGroups.size(); ++group)
    groupsOff += inGroups[group] != m_StillGroups.ShotsIn(static_cast<int32_t>(group)) ? 1 : 0;
  size_t slotsListed = 0;
  for (uint64_t word : m_Listed) slotsListed += static_cast<size_t>(std::popcount(word));
  const bool same = kept == list.size() && m_nListed == list.size() && bytes == m_nBytes && misplaced == 0 &&
                    wronglyStill == 0 && groupsOff == 0 && (list.empty() || slotsListed == m_nListed);
  if (!same)
    std::fprintf(stderr,
                 "kept shots: %zu kept of %zu listed (%zu counted, %zu in slots), %lld bytes counted, the shots hold "
                 "%lld; %zu out of their slots, %zu lying still wrongly, %zu groups miscounted\n",
                 kept, list.size(), m_nListed, slotsListed, static_cast<long long>(m_nBytes),
                 static_cast<long long>(bytes), misplaced, wronglyStill, groupsOff);
  return same;
}
