#pragma once
// The storage of the command states of characters that left, kept for the next characters made: a
// flow whose repeats write out thousands of commands gives each of its characters megabytes of
// states, and a stage summoning such characters by the hundred a frame (most leaving at once)
// would otherwise ask the system for fresh memory, and write it page by page, for every one.
// A few spares are kept, of a bounded size together; the states themselves are made anew.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "objects/flow_state.h"

class cCharaBase;

class cCmdStateSpares {
 public:
  // Keeps the storage of the states (left empty), when it is large enough to be worth keeping and
  // the spares have room for it.
  void Keep(std::vector<cCmdState>& states);
  // Gives `states` (empty) the storage of a spare holding at least `count` states, when one is kept
  // and `states` holds less; otherwise leaves it as it is.
  void Take(std::vector<cCmdState>& states, size_t count);
  void Clear();

  int64_t Bytes() const { return m_nBytes; }
  size_t Count() const { return m_aSpares.size(); }

  // Storage of fewer states comes as cheaply from the allocator's own free lists.
  static constexpr size_t kLeastStates = 256;
  static constexpr size_t kMostSpares = 8;
  static constexpr int64_t kMostBytes = int64_t{32} << 20;

 private:
  std::vector<std::vector<cCmdState>> m_aSpares;
  int64_t m_nBytes = 0;
};

// The run's spares (objects/play_objects.h): a character leaving the stage gives its flows' states.
void KeepCmdStatesOf(cCharaBase& chara);
