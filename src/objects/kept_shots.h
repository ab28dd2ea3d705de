#pragma once
// The bytes the stage's shots hold for the stage's memory ledger, counted as shots join and leave
// the list, so that the ledger's recount never walks a long list of shots. A shot's bytes change only
// as its hit list grows, which the hit pass tells; a shot leaving the list (whichever way it goes, it
// is destroyed) tells this object from its destructor.
#include <cstddef>
#include <cstdint>

#include "objects/object_lists.h"

class cKeptShots {
 public:
  cKeptShots() = default;
  // Shots point at the object that keeps them.
  cKeptShots(const cKeptShots&) = delete;
  cKeptShots& operator=(const cKeptShots&) = delete;

  // The shot joined the list at its end (made there); it is about to leave it.
  void ShotListed(cShot& shot);
  void ShotLeaving(const cShot& shot);
  // The shot's hit list is about to take `bytes` more (or less).
  void ShotBytesChanged(const cShot& shot, int64_t bytes) {
    if (Keeps(shot)) m_nBytes += bytes;
  }

  // The shots kept, and the bytes they hold (ShotBytes of each).
  size_t ListedCount() const { return m_nListed; }
  int64_t Bytes() const { return m_nBytes; }
  // Whether what is kept equals a walk over the list; a line for each difference goes to standard error.
  bool MatchesList(const cShotList& list) const;

 private:
  bool Keeps(const cShot& shot) const;

  size_t m_nListed = 0;
  int64_t m_nBytes = 0;
};
