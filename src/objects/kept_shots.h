#pragma once
// What the trace's state hash reads of each of the stage's shots, in a dense record of its own kept
// beside the shot list in its order, so that the hash of a long list reads the records instead of a
// few cache lines of each shot. A shot joins the list only at its end, so its place in the list is a
// number that only grows (its slot). A listed shot's hashed values change only where it is made and
// where the shots pass steps it: both refresh its record. A shot leaving the list (whichever way it
// goes, it is destroyed) tells this object from its destructor. It also counts the bytes the kept
// shots hold for the stage's memory ledger, which then never walks them (a shot's bytes change only
// as its hit list grows, which the hit pass tells).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "objects/object_lists.h"

// The values of a shot the trace's state hash reads, in the order it reads them; the hash takes the
// first kHashedBytes bytes (the last field only pads the record to a whole number of doubles).
struct cShotHashRecord {
  double dX;
  double dY;
  double dSpeedX;
  double dSpeedY;
  double dVelX;
  double dVelY;
  int32_t nTimeCount;
  int32_t nDistanceCount;
  int32_t nSwordFrame;
  int32_t nUnhashed;

  static cShotHashRecord Of(const cShot& shot);
};
constexpr size_t kShotHashedBytes = 6 * sizeof(double) + 3 * sizeof(int32_t);
static_assert(offsetof(cShotHashRecord, nUnhashed) == kShotHashedBytes, "no padding in a hashed record");

class cKeptShots {
 public:
  cKeptShots() = default;
  // Shots point at the object that keeps them.
  cKeptShots(const cKeptShots&) = delete;
  cKeptShots& operator=(const cKeptShots&) = delete;

  // The shot joined the list at its end (made there); it is about to leave it; its step is done.
  void ShotListed(cShot& shot);
  void ShotLeaving(const cShot& shot);
  void ShotStepped(const cShot& shot) {
    if (Keeps(shot)) Record(SlotOf(shot)) = cShotHashRecord::Of(shot);
  }
  // The shot's hit list is about to take `bytes` more (or less).
  void ShotBytesChanged(const cShot& shot, int64_t bytes) {
    if (Keeps(shot)) m_nBytes += bytes;
  }
  // The bytes the kept shots hold (ShotBytes of each).
  int64_t Bytes() const { return m_nBytes; }
  // Slots of shots gone are dropped once they are the larger part, the order kept (the list's
  // shots learn their new slots).
  void Compact(cShotList& list);

  // The shots listed; calls f(record) with the hash record of each, in the list's order.
  size_t ListedCount() const { return m_nSlots - m_nGone; }
  template <class F>
  void ForEachHashRecord(F&& f) const {
    for (size_t word = 0; word < m_Listed.size(); ++word)
      for (uint64_t left = m_Listed[word]; left; left &= left - 1)
        f(Record((word << 6) + static_cast<size_t>(std::countr_zero(left))));
  }
  // Whether what is kept equals a walk over the list; a line for each difference goes to standard error.
  bool MatchesList(const cShotList& list) const;

 private:
  bool Keeps(const cShot& shot) const;
  static size_t SlotOf(const cShot& shot);
  void Put(size_t slot, bool on);
  bool Test(size_t slot) const { return (m_Listed[slot >> 6] >> (slot & 63)) & 1; }

  size_t m_nSlots = 0;  // slots given, in the list's order
  // The records of the slots' shots, in blocks of a fixed size: a growing stage adds a block, never
  // copies the records it has (a copy of a million of them would take a frame's time).
  static constexpr size_t kRecordsPerBlock = 4096;
  std::vector<std::vector<cShotHashRecord>> m_RecordBlocks;
  const cShotHashRecord& Record(size_t slot) const {
    return m_RecordBlocks[slot / kRecordsPerBlock][slot % kRecordsPerBlock];
  }
  cShotHashRecord& Record(size_t slot) { return m_RecordBlocks[slot / kRecordsPerBlock][slot % kRecordsPerBlock]; }
  void AddRecord(const cShotHashRecord& record);
  std::vector<uint64_t> m_Listed;  // the slot holds a shot of the list
  size_t m_nGone = 0;              // slots whose shots left
  int64_t m_nBytes = 0;
};
