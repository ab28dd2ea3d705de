#include "objects/kept_shots.h"

#include <cstdio>

#include "objects/shot.h"
#include "objects/stage_memory.h"

bool cKeptShots::Keeps(const cShot& shot) const { return shot.m_lpLinksEntered == &shot && shot.m_lpKeptBy == this; }

void cKeptShots::ShotListed(cShot& shot) {
  // Only a shot that sits in the list is entered in its characters' links; a shot listed otherwise
  // (as some tests list them) is not kept, and the ledger walks the list.
  if (shot.m_lpLinksEntered != &shot || shot.m_lpKeptBy == this) return;
  shot.m_lpKeptBy = this;
  ++m_nListed;
  m_nBytes += ShotBytes(shot);
}

void cKeptShots::ShotLeaving(const cShot& shot) {
  if (!Keeps(shot)) return;
  --m_nListed;
  m_nBytes -= ShotBytes(shot);
}

bool cKeptShots::MatchesList(const cShotList& list) const {
  size_t kept = 0;
  int64_t bytes = 0;
  for (const cShot& shot : list) {
    kept += Keeps(shot) ? 1 : 0;
    bytes += ShotBytes(shot);
  }
  const bool same = kept == list.size() && m_nListed == list.size() && bytes == m_nBytes;
  if (!same)
    std::fprintf(stderr, "kept shots: %zu kept of %zu listed (%zu counted), %lld bytes counted, the shots hold %lld\n",
                 kept, list.size(), m_nListed, static_cast<long long>(m_nBytes), static_cast<long long>(bytes));
  return same;
}
