#pragma once
// One ledger of the memory the game's data makes for the whole run: the database's lists with what
// start-up derives from them (animation and effect scripts, effect players and their reversed lists),
// and the input log of the replay read last. The original runtime was a 32-bit process of 2 GB whose
// records each carried their own field tables; every element held here costs less than half of what
// it cost there, so what the original could hold stays well below the limit. A file that would make
// more is refused as a broken one, before what it describes is made.
#include <cstdint>

// Far above what any game the original could load makes here, and low enough that a refused file
// never took more than some 1.2 GB.
constexpr int64_t kDataMemoryLimit = int64_t{1} << 30;

// What the ledger holds, by what took it.
enum eDataMemoryAccount : int { kDataMemNone = -1, kDataMemDatabase = 0, kDataMemReplayInput, kDataMemAccounts };

// The core's part of the run's state (reset with the game data, data/game_data.h).
struct cDataMemory {
  int64_t anHeld[kDataMemAccounts] = {};
  int64_t nLimit = kDataMemoryLimit;

  // Empty, with the limit of the run: kDataMemoryLimit, or a smaller one that tests set in MB
  // through QC4_DATA_MEMORY_MB (so that a refusal needs no file of a gigabyte).
  void Reset();
};
extern cDataMemory g_DataMemory;

// Whether bytes more fit the ledger; true charges them to account.
bool TakeDataMemory(int64_t bytes, eDataMemoryAccount account);
// What an account holds now.
int64_t DataMemoryHeld(eDataMemoryAccount account);
// Sets what an account holds: a list read anew replaces what the account held for the one before.
void SetDataMemoryHeld(eDataMemoryAccount account, int64_t bytes);
