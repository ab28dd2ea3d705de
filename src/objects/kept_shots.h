#pragma once
// The stage's shots as the passes of a sub-step need them, kept as shots join and leave the list so
// that a shot that does nothing in a sub-step costs nothing there. A shot only joins the list at its
// end and never moves in it, so its place in the list is a number that only grows (its slot): the
// passes that keep the list's order walk bitsets of slots in order.
// - The bytes the stage's shots hold for the stage's memory ledger, so that the ledger's recount
//   never walks a long list of shots. A shot's bytes change only as its hit list grows, which the hit
//   pass tells.
// - Which shots lie still (cShot::LiesStill) and on screen, gathered by the cells their block test
//   asks (objects/still_shot_groups.h): while every group's cells are quiet and clear, the shots pass
//   steps only the others (a still shot's step would change nothing and find nothing).
// - Which shots the shots pass stepped or that joined since the activity pass last met them: only
//   those can have moved, so while the view stays, the activity pass looks at them alone.
// - What each block of slots did to the trace's state hash (objects/block_hash_memos.h): only a step
//   changes what the hash reads of a listed shot, and a shot that lay still before its step and
//   still lies still changed nothing, so the blocks of shots lying still cost one multiply each.
// A shot joining the list tells ShotListed; a shot leaving it (whichever way it goes, it is
// destroyed) tells ShotLeaving from its destructor.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "objects/block_hash_memos.h"
#include "objects/doubling_chunks.h"
#include "objects/object_lists.h"
#include "objects/slot_bits.h"
#include "objects/still_shot_groups.h"

class cKeptShots {
 public:
  cKeptShots() = default;
  // Shots point at the object that keeps them.
  cKeptShots(const cKeptShots&) = delete;
  cKeptShots& operator=(const cKeptShots&) = delete;

  // The shot at `pos` joined the list at its end (made there); a shot is about to leave the list.
  void ShotListed(cShotList::iterator pos);
  void ShotLeaving(const cShot& shot);
  // The shot's hit list is about to take `bytes` more (or less).
  void ShotBytesChanged(const cShot& shot, int64_t bytes) {
    if (Keeps(shot)) m_nBytes += bytes;
  }

  // The shots kept, and the bytes they hold (ShotBytes of each, and the still shots' groups).
  size_t ListedCount() const { return m_nListed; }
  int64_t Bytes() const { return m_nBytes + m_StillGroups.Bytes(); }
  // Whether what is kept equals a walk over the list; a line for each difference goes to standard error.
  bool MatchesList(const cShotList& list) const;

  // --- The shots pass (its walks keep the list's order) ---
  // Whether the pass may step only the shots not lying still: every shot of the list is kept and the
  // still shots' block tests find nothing and change nothing now.
  // Without still shots the pass walks the list itself, which it fetches ahead.
  bool StillShotsIdle(const cShotList& list) const {
    return m_nListed == list.size() && m_StillGroups.Bytes() > 0 && m_StillGroups.AllQuietAndClear();
  }
  // Calls f(pos) for the position of each kept shot that does not lie still, in the list's order;
  // f may erase that shot.
  template <class F>
  void ForEachMoving(F&& f) {
    Walk(m_Moving, [&](size_t slot) { f(m_Slots[slot]); });
  }
  // The pass stepped the shot and it stays: it lies still (gathered) or not as it now is.
  void ShotStepped(cShot& shot);
  // Slots of shots gone are dropped once they are the larger part (before a pass walks the slots).
  void Compact();

  // --- The activity pass ---
  // Whether the shots not met by ForEachTouched are as the last pass left them: every shot of the
  // list is kept and the view is where that pass found it.
  // Without still shots the pass walks the list itself, which it fetches ahead.
  bool ViewStays(const cShotList& list, double scrollX, double scrollY) const {
    return m_nListed == list.size() && m_StillGroups.Bytes() > 0 && m_bViewSeen && scrollX == m_dViewX &&
           scrollY == m_dViewY;
  }
  // Calls f(shot) for each shot stepped or listed since the last activity pass, in the list's order.
  template <class F>
  void ForEachTouched(F&& f) {
    Walk(m_Touched, [&](size_t slot) {
      Put(m_Touched, slot, false);
      f(*m_Slots[slot]);
    });
  }
  // The activity pass met every shot, the view at (scrollX, scrollY).
  void AllMet(double scrollX, double scrollY);
  // The shot is off screen now: it is stepped again (a still shot is gathered only while on screen,
  // where no keep area removes it).
  void ShotOffScreen(cShot& shot);

  // --- The trace's state hash ---
  // Adds each kept shot to the hash in the list's order: add(hash, shot) adds it and returns how many
  // bytes that was. A block of slots whose shots did not change, join or leave since it was hashed
  // from the same low byte is one multiply. Only for a list whose every shot is kept.
  template <class Hash, class AddShot>
  void AddToHash(Hash& hash, AddShot&& add) const {
    m_HashMemos.Add(hash, cBlockHashMemos::BlocksFor(m_Slots.size()),
                    [&](size_t block, Hash& to) { return AddBlockToHash(block, to, add); });
  }
  // Whether what the blocks were remembered to do to the hash is what their shots do now; a line for
  // each difference goes to standard error.
  template <class Hash, class AddShot>
  bool HashMemosMatch(AddShot&& add) const {
    return m_HashMemos.Match<Hash>(
        cBlockHashMemos::BlocksFor(m_Slots.size()),
        [&](size_t block, Hash& to) { return AddBlockToHash(block, to, add); }, "kept shots");
  }

 private:
  // Adds the listed shots of a block of slots, in order; the bytes added.
  template <class Hash, class AddShot>
  uint64_t AddBlockToHash(size_t block, Hash& hash, AddShot& add) const;
  bool Keeps(const cShot& shot) const;
  static bool Test(const std::vector<uint64_t>& bits, size_t slot) { return TestSlotBit(bits, slot); }
  static void Put(std::vector<uint64_t>& bits, size_t slot, bool on) { PutSlotBit(bits, slot, on); }
  // Calls f(slot) for each slot of bits, in order; f may clear any bit.
  template <class F>
  void Walk(const std::vector<uint64_t>& bits, F&& f);
  void StopLyingStill(cShot& shot);

  size_t m_nListed = 0;
  int64_t m_nBytes = 0;
  cDoublingChunks<cShotList::iterator> m_Slots;  // in the list's order (never moved as they grow)
  std::vector<uint64_t> m_Listed;                // the slot holds a shot of the list
  std::vector<uint64_t> m_Moving;                // its shot does not lie still: the shots pass steps it
  std::vector<uint64_t> m_Touched;               // its shot was stepped or listed since the activity pass
  size_t m_nGone = 0;                            // slots whose shots left
  cStillShotGroups m_StillGroups;
  cBlockHashMemos m_HashMemos;
  // The view at the last activity pass.
  bool m_bViewSeen = false;
  double m_dViewX = 0;
  double m_dViewY = 0;
};

template <class Hash, class AddShot>
uint64_t cKeptShots::AddBlockToHash(size_t block, Hash& hash, AddShot& add) const {
  constexpr size_t kWordsPerBlock = cBlockHashMemos::kSlotsPerBlock / 64;
  const size_t end = std::min(m_Listed.size(), (block + 1) * kWordsPerBlock);
  uint64_t bytes = 0;
  for (size_t word = block * kWordsPerBlock; word < end; ++word)
    for (uint64_t left = m_Listed[word]; left; left &= left - 1)
      bytes += add(hash, *m_Slots[(word << 6) + static_cast<size_t>(std::countr_zero(left))]);
  return bytes;
}

template <class F>
void cKeptShots::Walk(const std::vector<uint64_t>& bits, F&& f) {
  for (size_t word = 0; word < bits.size(); ++word) {
    uint64_t left = bits[word];
    while (left) {
      const size_t slot = (word << 6) + static_cast<size_t>(std::countr_zero(left));
      left &= left - 1;
      // f may clear this bit or later ones of the word: read the word again past this slot.
      f(slot);
      left &= bits[word];
    }
  }
}
