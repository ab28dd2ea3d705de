#pragma once
// The stage's items as the passes of a sub-step need them, kept as items join and leave the list so
// that an item that does nothing in a sub-step costs nothing there. An item never moves once it lies
// in the list and only joins at its end, so its place in the list is a number that only grows (its
// slot): the passes that must keep the list's order walk bitsets of slots in order.
// - Items with a lifetime count it down at every sub-step; the others are left alone.
// - Items with appearance conditions are tested at every sub-step, in the list's order (a test may
//   latch, draw from the stage's random numbers or read what an earlier test changed). An item
//   without them (or whose once-latch has caught) is present at the first activity pass it meets, and
//   on screen as its rectangle lies in the view: that only changes when the view moves.
// - The hero's item pass looks only at the items filed near its item box, and at those taken on
//   each touch whose number its touch list names: no other item would do anything there.
// - The bytes the items hold for the stage's memory ledger, which therefore never walks them.
// - What the trace's state hash reads of each item, in a dense record of its own: the hash reads the
//   records in the list's order instead of a few cache lines of each item. Only a lifetime counted
//   down and the flow variables of an item whose commands ran change once an item is listed (it
//   never moves): what does either refreshes the record (ItemChanged).
// - Which items are on screen, as the activity pass found them: the drawing walks only those.
// Whatever adds an item to the list or erases one from it tells this object (ItemListed,
// ItemLeaving); the list cleared, Clear.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <list>
#include <unordered_set>
#include <vector>

#include "objects/block_hash_memos.h"
#include "objects/item.h"
#include "objects/item_places.h"
#include "objects/slot_bits.h"

// The values of an item the trace's state hash reads, in the order and with the bytes it reads them.
struct cItemHashRecord {
  double dX;
  double dY;
  double dSpeedX;
  double dSpeedY;
  int32_t anFlowVars[2];
  int32_t bTaken;
  int32_t nLifetime;

  static cItemHashRecord Of(const cItem& item);
};
static_assert(sizeof(cItemHashRecord) == 4 * sizeof(double) + 4 * sizeof(int32_t), "no padding in a hashed record");

class cKeptItems {
 public:
  using cPos = std::list<cItem>::iterator;

  // The item at `pos` joined the list at its end, or is about to leave it.
  void ItemListed(cPos pos);
  void ItemLeaving(const cItem& item);
  // What the state hash reads of the item may have changed (nothing when it is not listed).
  void ItemChanged(const cItem& item);
  // The listed item holds `bytes` more than its count says (an arrange entry gave it a command list
  // of its own): counted, and true; false, counting nothing, when it is not listed.
  bool ItemGrew(const cItem& item, int64_t bytes);
  void Clear();

  // Counts down the lifetimes of the items that have one, in the list's order; an item whose
  // lifetime runs out leaves the list.
  void CountDownLifetimes(std::list<cItem>& list);
  // The activity pass of the items: each item present and on screen as if every item had been
  // tested, the view at (scrollX, scrollY). present: the appearance test of an item with conditions.
  void StepActivity(double scrollX, double scrollY, bool (*present)(cItem& item));

  // The slots from `from` on, in the list's order, of the items that the hero's item pass, with the
  // item box `box` and the touch list `touching`, may do anything with: those that may meet the box,
  // and those taken on each touch that share a number with one of them or with the touch list (the
  // pass forgets a touch of such an item when it does not meet the box). Every slot when the box is
  // too large to look up.
  void AppendItemPassSlots(const cDblRect& box, const std::unordered_multiset<int32_t>& touching, size_t from,
                           std::vector<uint32_t>& slots) const;
  bool Listed(size_t slot) const { return slot < m_Slots.size() && Test(m_Listed, slot); }
  cPos At(size_t slot) const { return m_Slots[slot]; }
  size_t SlotCount() const { return m_Slots.size(); }

  // The items listed.
  size_t ListedCount() const { return m_Slots.size() - m_nGone; }
  // Adds the hash record of each listed item to `hash` (the trace's state hash, whose Factor tells
  // what a run of bytes does to it), in the list's order. What the records of a block do is
  // remembered for each low byte of the hash met before them: a block that has not changed since is
  // one multiply, so a stage whose state before its items stays costs the blocks that changed.
  template <class Hash>
  void AddHashRecords(Hash& hash) const;
  // Whether what the blocks' records were remembered to do is what they do; a line for each
  // difference goes to standard error.
  template <class Hash>
  bool HashMemosMatch() const;

  // Calls f(item) for each listed item on screen, in the list's order; f may not add or remove items.
  template <class F>
  void ForEachOnScreen(F&& f) const {
    for (size_t word = 0; word < m_OnScreen.size(); ++word)
      for (uint64_t left = m_OnScreen[word]; left; left &= left - 1)
        f(*m_Slots[(word << 6) + static_cast<size_t>(std::countr_zero(left))]);
  }

  // The bytes the listed items hold (ItemBytes of each).
  int64_t Bytes() const { return m_nBytes; }
  // Whether what is kept equals a walk over the list; a line for each difference goes to standard error.
  bool MatchesList(const std::list<cItem>& list) const;

 private:
  static constexpr uint32_t kNoSlot = UINT32_MAX;
  static bool Test(const std::vector<uint64_t>& bits, size_t slot) { return TestSlotBit(bits, slot); }
  static void Put(std::vector<uint64_t>& bits, size_t slot, bool on) { PutSlotBit(bits, slot, on); }
  // Calls f(slot) for each slot of bits at or after `from`, in order; f may clear any bit.
  template <class F>
  void Walk(const std::vector<uint64_t>& bits, size_t from, F&& f) const;
  // Whether the item is tested by its conditions at every activity pass.
  static bool Conditional(const cItem& item);
  // Slots of items gone are dropped once they are the larger part, the order kept.
  void Compact();

  cItemPlaces m_Places;
  std::vector<cPos> m_Slots;  // in the list's order
  // The hash records of the slots' items, as they were when listed or last changed, in blocks of a
  // fixed size: a growing stage adds a block, never copies the records it has (a copy of a million
  // of them would take a frame's time).
  static constexpr size_t kRecordsPerBlock = 4096;
  std::vector<std::vector<cItemHashRecord>> m_RecordBlocks;
  const cItemHashRecord& Record(size_t slot) const {
    return m_RecordBlocks[slot / kRecordsPerBlock][slot % kRecordsPerBlock];
  }
  cItemHashRecord& Record(size_t slot) { return m_RecordBlocks[slot / kRecordsPerBlock][slot % kRecordsPerBlock]; }
  void AddRecord(const cItemHashRecord& record);
  // Calls f(slot) for each listed slot of the records' block `block`, in order.
  template <class F>
  void ForEachListedIn(size_t block, F&& f) const;

  // What each block of records does to the hash (objects/block_hash_memos.h): forgotten whenever a
  // record of the block changes, joins or leaves.
  static_assert(kRecordsPerBlock == cBlockHashMemos::kSlotsPerBlock);
  cBlockHashMemos m_HashMemos;
  void ForgetHash(size_t slot) { m_HashMemos.Forget(slot); }
  // Adds the listed records of a block, in order; the bytes added.
  template <class Hash>
  uint64_t AddBlockToHash(size_t block, Hash& hash) const {
    uint64_t bytes = 0;
    ForEachListedIn(block, [&](size_t slot) {
      hash.Add(Record(slot));
      bytes += sizeof(cItemHashRecord);
    });
    return bytes;
  }
  std::vector<uint64_t> m_Listed;     // the slot holds an item of the list
  std::vector<uint64_t> m_Lifetime;   // its item counts a lifetime down
  std::vector<uint64_t> m_Tested;     // its item is tested by its conditions
  std::vector<uint64_t> m_OnScreen;   // its item is on screen (m_bOnScreen)
  std::vector<uint64_t> m_EachTouch;  // its item is taken on each touch (its number may join the touches)
  size_t m_nGone = 0;                 // slots whose items left
  size_t m_nFreshFrom = 0;            // the first slot the activity pass has not met
  int64_t m_nBytes = 0;
  // The view at the last activity pass, where the items without conditions were found on screen.
  double m_dScrollX = 0;
  double m_dScrollY = 0;
};

template <class F>
void cKeptItems::ForEachListedIn(size_t block, F&& f) const {
  constexpr size_t kWordsPerBlock = kRecordsPerBlock / 64;
  const size_t end = std::min(m_Listed.size(), (block + 1) * kWordsPerBlock);
  for (size_t word = block * kWordsPerBlock; word < end; ++word)
    for (uint64_t left = m_Listed[word]; left; left &= left - 1)
      f((word << 6) + static_cast<size_t>(std::countr_zero(left)));
}

template <class Hash>
void cKeptItems::AddHashRecords(Hash& hash) const {
  m_HashMemos.Add(hash, m_RecordBlocks.size(), [&](size_t block, Hash& to) { return AddBlockToHash(block, to); });
}

template <class Hash>
bool cKeptItems::HashMemosMatch() const {
  return m_HashMemos.Match<Hash>(
      m_RecordBlocks.size(), [&](size_t block, Hash& to) { return AddBlockToHash(block, to); }, "kept items");
}
