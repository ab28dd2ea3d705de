#pragma once
// The storage of the command states of characters that left, kept for the next characters made: a
// flow whose repeats write out thousands of commands gives each of its characters megabytes of
// states, and a stage summoning such characters by the hundred a frame (most leaving at once)
// would otherwise ask the system for fresh memory, and write it page by page, for every one.
// A few spares are kept, of a bounded size together, the newest kept first; a character takes one
// only of about its own size, so that it holds no more memory than the stage's ledger charges it
// for. The states themselves are made anew.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "objects/flow_state.h"

class cCharaBase;

class cCmdStateSpares {
 public:
  cCmdStateSpares() = default;
  cCmdStateSpares(const cCmdStateSpares&) = delete;
  cCmdStateSpares& operator=(const cCmdStateSpares&) = delete;
  ~cCmdStateSpares();

  // Keeps the storage of the states (left empty), when it is large enough to be worth keeping and
  // no larger than the spares may hold together; the oldest spares make room for it.
  void Keep(std::vector<cCmdState>& states);
  // Gives `states` (emptied) the storage of a spare that holds `count` states and not much more,
  // when one is kept and `states` holds fewer; otherwise leaves it as it is.
  void Take(std::vector<cCmdState>& states, size_t count);

  int64_t Bytes() const { return m_nBytes; }
  size_t Count() const { return m_aSpares.size(); }

  // Storage of fewer states comes as cheaply from the allocator's own free lists.
  static constexpr size_t kLeastStates = 256;
  static constexpr size_t kMostSpares = 8;
  static constexpr int64_t kMostBytes = int64_t{32} << 20;
  // A spare fits a flow of `count` states up to this much more (count / kSlack more).
  static constexpr size_t kSlack = 8;

 private:
  void DropOldest();

  std::vector<std::vector<cCmdState>> m_aSpares;  // oldest first
  int64_t m_nBytes = 0;
};

// The run's spares (objects/play_objects.h): a character leaving the stage gives its flows' states.
void KeepCmdStatesOf(cCharaBase& chara);
