#include "objects/kept_items.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>

#include "objects/stage_memory.h"

namespace {
constexpr size_t kMostItemsFiledChecked = 4096;
constexpr int32_t kUnlimitedLifetime = std::numeric_limits<int32_t>::max();

// Counts a lifetime down; true when it runs out (goes below 0). A count already at 0 or below runs
// out without being counted past the lowest int.
bool LifetimeRunsOut(int32_t& lifetime) {
  if (lifetime == kUnlimitedLifetime) return false;
  return lifetime <= 0 || --lifetime < 0;
}
}  // namespace

template <class F>
void cKeptItems::Walk(const std::vector<uint64_t>& bits, size_t from, F&& f) const {
  for (size_t word = from >> 6; word < bits.size(); ++word) {
    uint64_t left = bits[word];
    if (word == (from >> 6)) left &= ~uint64_t{0} << (from & 63);
    while (left) {
      const size_t slot = (word << 6) + static_cast<size_t>(std::countr_zero(left));
      left &= left - 1;
      // f may clear this bit or later ones of the word: read the word again past this slot.
      f(slot);
      left &= bits[word];
    }
  }
}

cItemHashRecord cItemHashRecord::Of(const cItem& item) {
  return {item.m_dX,     item.m_dY,       item.m_dSpeedX, item.m_dSpeedY, {item.m_anFlowVars[0], item.m_anFlowVars[1]},
          item.m_bTaken, item.m_nLifetime};
}

bool cKeptItems::Conditional(const cItem& item) {
  return !item.m_Type.m_aConds.empty() && !(item.m_Type.m_bCondLatch && item.m_bCondLatch);
}

void cKeptItems::ItemListed(cPos pos) {
  cItem& item = *pos;
  const size_t slot = m_Slots.size();
  item.m_nKeptSlot = static_cast<uint32_t>(slot);
  m_Slots.push_back(pos);
  AddRecord(cItemHashRecord::Of(item));
  ForgetHash(slot);
  Put(m_Listed, slot, true);
  Put(m_Lifetime, slot, item.m_nLifetime != kUnlimitedLifetime);
  Put(m_Tested, slot, Conditional(item));
  Put(m_OnScreen, slot, item.m_bOnScreen != 0);
  Put(m_EachTouch, slot, cItemPlaces::TakenOnEachTouch(item));
  m_nBytes += ItemBytes(item);
  m_Places.Add(static_cast<uint32_t>(slot), item);
}

void cKeptItems::ItemLeaving(const cItem& item) {
  const size_t slot = item.m_nKeptSlot;
  if (slot >= m_Slots.size() || !Test(m_Listed, slot) || &*m_Slots[slot] != &item) return;
  Put(m_Listed, slot, false);
  ForgetHash(slot);
  Put(m_Lifetime, slot, false);
  Put(m_Tested, slot, false);
  Put(m_OnScreen, slot, false);
  Put(m_EachTouch, slot, false);
  ++m_nGone;
  m_nBytes -= ItemBytes(item);
}

void cKeptItems::ItemChanged(const cItem& item) {
  const size_t slot = item.m_nKeptSlot;
  if (slot < m_Slots.size() && Test(m_Listed, slot) && &*m_Slots[slot] == &item) {
    Record(slot) = cItemHashRecord::Of(item);
    ForgetHash(slot);
  }
}

bool cKeptItems::ItemGrew(const cItem& item, int64_t bytes) {
  const size_t slot = item.m_nKeptSlot;
  if (slot >= m_Slots.size() || !Test(m_Listed, slot) || &*m_Slots[slot] != &item) return false;
  m_nBytes += bytes;
  return true;
}

void cKeptItems::AddRecord(const cItemHashRecord& record) {
  if (m_RecordBlocks.empty() || m_RecordBlocks.back().size() == kRecordsPerBlock) {
    m_RecordBlocks.emplace_back();
    m_RecordBlocks.back().reserve(kRecordsPerBlock);
  }
  m_RecordBlocks.back().push_back(record);
}

void cKeptItems::Clear() { *this = cKeptItems(); }

void cKeptItems::CountDownLifetimes(std::list<cItem>& list) {
  Walk(m_Lifetime, 0, [&](size_t slot) {
    const cPos pos = m_Slots[slot];
    if (!LifetimeRunsOut(pos->m_nLifetime)) {
      Record(slot).nLifetime = pos->m_nLifetime;
      ForgetHash(slot);
      return;
    }
    ItemLeaving(*pos);
    list.erase(pos);
  });
}

void cKeptItems::StepActivity(double scrollX, double scrollY, bool (*present)(cItem& item)) {
  Compact();
  // The items without conditions are present; each is on screen by its rectangle, which moves
  // never: only those the last pass did not meet are looked at, unless the view moved.
  const bool viewMoved = scrollX != m_dScrollX || scrollY != m_dScrollY;
  m_dScrollX = scrollX;
  m_dScrollY = scrollY;
  Walk(m_Listed, viewMoved ? 0 : m_nFreshFrom, [&](size_t slot) {
    if (Test(m_Tested, slot)) return;
    cItem& item = *m_Slots[slot];
    item.m_bActive = 1;
    item.m_bOnScreen = item.IsOnScreen();
    Put(m_OnScreen, slot, item.m_bOnScreen != 0);
  });
  m_nFreshFrom = m_Slots.size();
  // Those with conditions, tested in the list's order; an item whose once-latch caught is present
  // from then on without a test.
  Walk(m_Tested, 0, [&](size_t slot) {
    cItem& item = *m_Slots[slot];
    const bool holds = present(item);
    item.m_bActive = holds;
    item.m_bOnScreen = holds && item.IsOnScreen();
    Put(m_OnScreen, slot, item.m_bOnScreen != 0);
    if (!Conditional(item)) Put(m_Tested, slot, false);
  });
}

void cKeptItems::Compact() {
  if (m_nGone < 64 || m_nGone * 2 < m_Slots.size()) return;
  cKeptItems kept;
  kept.m_dScrollX = m_dScrollX;
  kept.m_dScrollY = m_dScrollY;
  kept.m_Slots.reserve(m_Slots.size() - m_nGone);
  for (size_t slot = 0; slot < m_Slots.size(); ++slot) {
    if (!Test(m_Listed, slot)) continue;
    const size_t to = kept.m_Slots.size();
    // The first slot the last pass did not meet moves down with the items before it.
    if (slot < m_nFreshFrom) kept.m_nFreshFrom = to + 1;
    m_Slots[slot]->m_nKeptSlot = static_cast<uint32_t>(to);
    kept.m_Slots.push_back(m_Slots[slot]);
    kept.AddRecord(Record(slot));
    kept.m_Places.Add(static_cast<uint32_t>(to), *m_Slots[slot]);
    Put(kept.m_Listed, to, true);
    Put(kept.m_Lifetime, to, Test(m_Lifetime, slot));
    Put(kept.m_Tested, to, Test(m_Tested, slot));
    Put(kept.m_OnScreen, to, Test(m_OnScreen, slot));
    Put(kept.m_EachTouch, to, Test(m_EachTouch, slot));
  }
  kept.m_nBytes = m_nBytes;
  *this = std::move(kept);
}

void cKeptItems::AppendItemPassSlots(const cDblRect& box, const std::unordered_multiset<int32_t>& touching, size_t from,
                                     std::vector<uint32_t>& slots) const {
  const size_t start = slots.size();
  if (!m_Places.AppendNear(box, slots)) {
    Walk(m_Listed, from, [&](size_t slot) { slots.push_back(static_cast<uint32_t>(slot)); });
    return;
  }
  // Only an item taken on each touch adds its number to the touches: the others' numbers, and the
  // items themselves, are not looked at here.
  const size_t near = slots.size();
  for (size_t i = start; i < near; ++i) {
    const size_t slot = slots[i];
    if (slot < m_Slots.size() && Test(m_EachTouch, slot)) m_Places.AppendNumbered(m_Slots[slot]->m_nNumber, slots);
  }
  for (const int32_t number : touching) m_Places.AppendNumbered(number, slots);
  const auto kept = std::remove_if(slots.begin() + static_cast<std::ptrdiff_t>(start), slots.end(),
                                   [&](uint32_t slot) { return slot < from || !Listed(slot); });
  slots.erase(kept, slots.end());
  std::sort(slots.begin() + static_cast<std::ptrdiff_t>(start), slots.end());
  slots.erase(std::unique(slots.begin() + static_cast<std::ptrdiff_t>(start), slots.end()), slots.end());
}

bool cKeptItems::MatchesList(const std::list<cItem>& list) const {
  bool same = true;
  auto differs = [&](const char* what, long long slot) {
    same = false;
    std::fprintf(stderr, "qc4: kept items: %s (slot %lld)\n", what, slot);
  };
  int64_t bytes = 0;
  size_t listed = 0;
  long long lastSlot = -1;
  for (const cItem& item : list) {
    bytes += ItemBytes(item);
    ++listed;
    const size_t slot = item.m_nKeptSlot;
    if (slot >= m_Slots.size() || &*m_Slots[slot] != &item || !Test(m_Listed, slot)) {
      differs("an item of the list is not kept", static_cast<long long>(slot));
      continue;
    }
    if (static_cast<long long>(slot) <= lastSlot) differs("the slots are out of the list's order", slot);
    lastSlot = static_cast<long long>(slot);
    if (Test(m_Lifetime, slot) != (item.m_nLifetime != kUnlimitedLifetime))
      differs("an item's lifetime is kept wrong", static_cast<long long>(slot));
    const cItemHashRecord record = cItemHashRecord::Of(item);
    if (std::memcmp(&record, &Record(slot), sizeof(record)) != 0)
      differs("an item's hash record is not as the item is", static_cast<long long>(slot));
    if (Test(m_OnScreen, slot) != (item.m_bOnScreen != 0))
      differs("an item's place on screen is kept wrong", static_cast<long long>(slot));
    if (Test(m_EachTouch, slot) != cItemPlaces::TakenOnEachTouch(item))
      differs("an item's take mode is kept wrong", static_cast<long long>(slot));
    // A tested item whose once-latch caught in the last pass is dropped at the next.
    if (Conditional(item) && !Test(m_Tested, slot)) differs("an item with conditions is not tested", slot);
    // An item without conditions that an activity pass met is present, and on screen as it lies in
    // the view of the last pass.
    if (!Test(m_Tested, slot) && slot < m_nFreshFrom &&
        (!item.m_bActive || (item.m_bOnScreen != 0) != item.IsOnScreenAt(m_dScrollX, m_dScrollY)))
      differs("an item without conditions is not present or on screen as it lies", static_cast<long long>(slot));
    // Filed where it lies (it never moves): a box of its own rectangle finds it. Looked at on a stage
    // of a few thousand items (those of a cell are looked through for each of its items).
    if (m_Slots.size() > kMostItemsFiledChecked) continue;
    std::vector<uint32_t> near;
    const cDblRect rect{item.m_dX, item.m_dY, item.m_dX2, item.m_dY2};
    if (m_Places.AppendNear(rect, near) && std::find(near.begin(), near.end(), slot) == near.end())
      differs("an item is not filed where it lies", static_cast<long long>(slot));
  }
  if (listed != m_Slots.size() - m_nGone) differs("the count of items differs", static_cast<long long>(listed));
  if (bytes != m_nBytes) differs("the bytes of the items differ", -1);
  return same;
}
