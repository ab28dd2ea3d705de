/*
 * Keeps a running total of PlacedCharaBytes over the listed characters and recounts only those
 * queued as changed. CharaListed marks a character kept at 0 bytes and queues it. CharaChanging
 * queues a kept character once. CountBytes folds each queued character's new bytes into the total
 * and empties the queue. CharaLeaving subtracts a character's last count and unqueues it.
 */
#include "objects/kept_charas.h"

#include <cstdio>

#include "objects/chara.h"
#include "objects/play_objects.h"
#include "objects/stage_memory.h"

// A mark of -1 bytes means not kept; 0 or more is the count last added to m_nBytes.
bool cKeptCharas::Kept(const cCharaBase& chara) { return chara.m_KeptMark.nBytes >= 0; }

void cKeptCharas::CharaListed(cChara& chara) {
  if (Kept(chara)) return;
  ++m_nListed;
  // Counted at the next recount: what the character holds still changes as it is linked and joins
  // its group.
  chara.m_KeptMark.nBytes = 0;
  CharaChanging(chara);
}

void cKeptCharas::CharaChanging(cCharaBase& chara) {
  cKeptCharaMark& mark = chara.m_KeptMark;
  // Returning here for a character already queued keeps each character at most once in
  // m_apChanged.
  if (mark.nBytes < 0 || mark.nChangedSlot >= 0) return;
  mark.nChangedSlot = static_cast<int32_t>(m_apChanged.size());
  m_apChanged.push_back(&chara);
}

void cKeptCharas::CharaLeaving(cCharaBase& chara) {
  cKeptCharaMark& mark = chara.m_KeptMark;
  if (mark.nBytes < 0) return;
  --m_nListed;
  m_nBytes -= mark.nBytes;
  if (mark.nChangedSlot >= 0) {
    // The last changed character takes its place: the order of the changed ones does not matter.
    cCharaBase* last = m_apChanged.back();
    // For example, when slot 1 of three leaves, the character at slot 2 moves to slot 1 and the
    // vector shrinks to two.
    m_apChanged[static_cast<size_t>(mark.nChangedSlot)] = last;
    last->m_KeptMark.nChangedSlot = mark.nChangedSlot;
    m_apChanged.pop_back();
  }
  mark = cKeptCharaMark();
}

int64_t cKeptCharas::CountBytes() {
  for (cCharaBase* chara : m_apChanged) {
    cKeptCharaMark& mark = chara->m_KeptMark;
    const int64_t bytes = PlacedCharaBytes(static_cast<const cChara&>(*chara));
    // Only the difference is added: a character counted at 100 that now holds 120 adds 20, and a
    // newly listed one, counted at 0, adds all it holds.
    m_nBytes += bytes - mark.nBytes;
    mark.nBytes = bytes;
    mark.nChangedSlot = -1;
  }
  m_apChanged.clear();
  return m_nBytes;
}

bool cKeptCharas::MatchesList(const cCharaList& list) const {
  size_t kept = 0;
  size_t stale = 0;
  int64_t counted = m_nBytes;
  int64_t bytes = 0;
  for (const cChara& chara : list) {
    const int64_t held = PlacedCharaBytes(chara);
    bytes += held;
    if (!Kept(chara)) continue;
    ++kept;
    // A character not marked changed must hold what it was counted at.
    if (chara.m_KeptMark.nChangedSlot >= 0)
      counted += held - chara.m_KeptMark.nBytes;
    else if (held != chara.m_KeptMark.nBytes)
      ++stale;
  }
  const bool same = kept == list.size() && m_nListed == list.size() && stale == 0 && counted == bytes;
  if (!same)
    std::fprintf(stderr,
                 "kept characters: %zu kept of %zu listed (%zu counted), %zu changed unmarked, %lld bytes counted, "
                 "the characters hold %lld\n",
                 kept, list.size(), m_nListed, stale, static_cast<long long>(counted), static_cast<long long>(bytes));
  return same;
}

void KeptCharaChanging(cCharaBase& chara) { g_PlayObjects.m_KeptCharas.CharaChanging(chara); }
