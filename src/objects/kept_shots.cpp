#include "objects/kept_shots.h"

#include <cstdio>
#include <cstring>

#include "objects/shot.h"
#include "objects/stage_memory.h"

cShotHashRecord cShotHashRecord::Of(const cShot& shot) {
  return {shot.m_dX,    shot.m_dY,         shot.m_dSpeedX,        shot.m_dSpeedY,     shot.m_dVelX,
          shot.m_dVelY, shot.m_nTimeCount, shot.m_nDistanceCount, shot.m_nSwordFrame, 0};
}

bool cKeptShots::Keeps(const cShot& shot) const { return shot.m_lpLinksEntered == &shot && shot.m_lpKeptBy == this; }

size_t cKeptShots::SlotOf(const cShot& shot) { return shot.m_nKeptSlot; }

void cKeptShots::Put(size_t slot, bool on) {
  if (m_Listed.size() <= (slot >> 6)) m_Listed.resize((slot >> 6) + 1, 0);
  const uint64_t bit = uint64_t{1} << (slot & 63);
  if (on)
    m_Listed[slot >> 6] |= bit;
  else
    m_Listed[slot >> 6] &= ~bit;
}

void cKeptShots::AddRecord(const cShotHashRecord& record) {
  if (m_RecordBlocks.empty() || m_RecordBlocks.back().size() == kRecordsPerBlock) {
    m_RecordBlocks.emplace_back();
    m_RecordBlocks.back().reserve(kRecordsPerBlock);
  }
  m_RecordBlocks.back().push_back(record);
}

void cKeptShots::ShotListed(cShot& shot) {
  // Only a shot that sits in the list is entered in its characters' links; a shot listed otherwise
  // (as some tests list them) is not kept, and the hash walks the list.
  if (shot.m_lpLinksEntered != &shot) return;
  const size_t slot = m_nSlots++;
  shot.m_lpKeptBy = this;
  shot.m_nKeptSlot = static_cast<uint32_t>(slot);
  AddRecord(cShotHashRecord::Of(shot));
  Put(slot, true);
  m_nBytes += ShotBytes(shot);
}

void cKeptShots::ShotLeaving(const cShot& shot) {
  if (!Keeps(shot)) return;
  const size_t slot = SlotOf(shot);
  if (slot >= m_nSlots || !Test(slot)) return;
  Put(slot, false);
  ++m_nGone;
  m_nBytes -= ShotBytes(shot);
}

void cKeptShots::Compact(cShotList& list) {
  if (m_nGone < 64 || m_nGone * 2 < m_nSlots) return;
  // The kept shots stand in the list in the order of their slots.
  std::vector<std::vector<cShotHashRecord>> blocks;
  std::swap(blocks, m_RecordBlocks);
  size_t to = 0;
  for (cShot& shot : list) {
    if (!Keeps(shot)) continue;
    const size_t slot = SlotOf(shot);
    shot.m_nKeptSlot = static_cast<uint32_t>(to++);
    AddRecord(blocks[slot / kRecordsPerBlock][slot % kRecordsPerBlock]);
  }
  m_nSlots = to;
  m_nGone = 0;
  m_Listed.assign((m_nSlots + 63) >> 6, 0);
  for (size_t slot = 0; slot < m_nSlots; ++slot) Put(slot, true);
}

bool cKeptShots::MatchesList(const cShotList& list) const {
  bool same = ListedCount() == list.size();
  if (!same) std::fprintf(stderr, "kept shots: %zu listed, the list holds %zu\n", ListedCount(), list.size());
  int64_t bytes = 0;
  for (const cShot& shot : list) bytes += ShotBytes(shot);
  if (same && bytes != m_nBytes) {
    std::fprintf(stderr, "kept shots: %lld bytes counted, the shots hold %lld\n", static_cast<long long>(m_nBytes),
                 static_cast<long long>(bytes));
    same = false;
  }
  // The records in the list's order against the shots.
  auto it = list.begin();
  size_t index = 0;
  for (size_t word = 0; same && word < m_Listed.size(); ++word)
    for (uint64_t left = m_Listed[word]; same && left; left &= left - 1, ++it, ++index) {
      const size_t slot = (word << 6) + static_cast<size_t>(std::countr_zero(left));
      const cShotHashRecord now = cShotHashRecord::Of(*it);
      if (!Keeps(*it) || SlotOf(*it) != slot || std::memcmp(&Record(slot), &now, kShotHashedBytes) != 0) {
        std::fprintf(stderr, "kept shots: shot %zu of the list differs from its record\n", index);
        same = false;
      }
    }
  return same;
}
