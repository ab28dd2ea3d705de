/*
 * Follows one shown thing's charge on the ledger's shown account: a move hands the charge over,
 * and overwriting or destroying the holder gives it back.
 */
#include "objects/stage_memory_charge.h"

#include <utility>

cStageMemoryCharge::cStageMemoryCharge(cStageMemoryCharge&& other) noexcept
    : m_nBytes(std::exchange(other.m_nBytes, 0)) {}

cStageMemoryCharge& cStageMemoryCharge::operator=(cStageMemoryCharge&& other) noexcept {
  if (this != &other) {
    if (m_nBytes != 0) Settle(0);
    m_nBytes = std::exchange(other.m_nBytes, 0);
  }
  return *this;
}

cStageMemoryCharge::~cStageMemoryCharge() {
  if (m_nBytes != 0) Settle(0);
}

void cStageMemoryCharge::Settle(int64_t bytes) {
  // Negative sizes settle as 0, so the held count never goes below zero.
  if (bytes < 0) bytes = 0;
  SettleStageMemory(bytes - m_nBytes, kMemShown);
  m_nBytes = bytes;
}
