/*
 * Keeps a process-wide ledger of the data memory held in each account, all counted against one
 * shared limit that an environment variable can set.
 */
#include "core/data_memory.h"

#include <cstdlib>

cDataMemory g_DataMemory = [] {
  cDataMemory ledger;
  ledger.Reset();
  return ledger;
}();

void cDataMemory::Reset() {
  *this = cDataMemory{};
  if (const char* mb = std::getenv("QC4_DATA_MEMORY_MB")) {
    const long long limit = std::atoll(mb);
    // The variable counts megabytes, up to kDataMemoryLimit >> 20: "64" sets 64 << 20 bytes, while
    // 0, a negative, unparsable or larger value keeps the limit the reset gave.
    if (limit > 0 && limit <= (kDataMemoryLimit >> 20)) nLimit = int64_t{limit} << 20;
  }
}

bool TakeDataMemory(int64_t bytes, eDataMemoryAccount account) {
  // An account out of range, or a zero or negative amount, is granted without being counted.
  if (account < 0 || account >= kDataMemAccounts || bytes <= 0) return true;
  int64_t held = 0;
  for (const int64_t h : g_DataMemory.anHeld) held += h;
  // The limit minus the total held is compared, rather than the total plus the amount, so the sum
  // cannot overflow; a refusal changes nothing.
  if (bytes > g_DataMemory.nLimit - held) return false;
  g_DataMemory.anHeld[account] += bytes;
  return true;
}

int64_t DataMemoryHeld(eDataMemoryAccount account) {
  return account >= 0 && account < kDataMemAccounts ? g_DataMemory.anHeld[account] : 0;
}

void SetDataMemoryHeld(eDataMemoryAccount account, int64_t bytes) {
  if (account >= 0 && account < kDataMemAccounts) g_DataMemory.anHeld[account] = bytes;
}
