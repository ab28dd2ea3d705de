#pragma once
// A stage's memory ledger with only `room` bytes left while the object lives: its limit is set to
// what it holds (the objects counted again first, as a refusal counts them) and `room` more, and
// put back when the object goes. Tests of what happens past the ledger stand on it.
#include <cstdint>

#include "objects/play_objects.h"
#include "objects/stage_memory.h"

class cStageMemoryRoom {
 public:
  explicit cStageMemoryRoom(int64_t room) : m_nLimit(g_PlayObjects.m_nStageMemoryLimit) {
    StageMemoryFits(m_nLimit + 1);  // never fits: the objects held are counted again
    g_PlayObjects.m_nStageMemoryLimit = StageMemoryHeld() + room;
  }
  ~cStageMemoryRoom() { g_PlayObjects.m_nStageMemoryLimit = m_nLimit; }
  cStageMemoryRoom(const cStageMemoryRoom&) = delete;
  cStageMemoryRoom& operator=(const cStageMemoryRoom&) = delete;

 private:
  int64_t m_nLimit;
};

// What the stage's message windows, shown pictures and effects are charged.
inline int64_t ShownMemoryHeld() { return g_PlayObjects.m_Memory.anHeld[kMemShown]; }
