#pragma once
// What one thing a stage shows holds (a message window, a picture a flow shows, a running effect),
// charged to the stage's memory ledger while the thing lives: the charge moves with the thing and is
// given back when the thing goes, however its list lets go of it (erased, cleared, or the stage's
// end). A window, a picture and an effect may stay until the stage ends, so that a flow showing one
// every frame gathers them: the ledger bounds them by what they hold, not by their count.
#include <cstdint>

#include "objects/stage_memory.h"

class cStageMemoryCharge {
 public:
  cStageMemoryCharge() = default;
  cStageMemoryCharge(cStageMemoryCharge&& other) noexcept;
  cStageMemoryCharge& operator=(cStageMemoryCharge&& other) noexcept;
  // A copy would give the same bytes back twice.
  cStageMemoryCharge(const cStageMemoryCharge&) = delete;
  cStageMemoryCharge& operator=(const cStageMemoryCharge&) = delete;
  ~cStageMemoryCharge();

  // The thing holds `bytes` now: what it holds more is charged to the shown account, what it holds
  // less given back, without asking: the caller asked the ledger (AskStageMemory) for the growth
  // before making it.
  void Settle(int64_t bytes);
  int64_t Bytes() const { return m_nBytes; }

 private:
  int64_t m_nBytes = 0;
};
