// The items' part of the trace's state hash, read from the kept records block by block with what each
// block did to the hash remembered: it must be the hash of every listed item's record in the list's
// order, from any hash before them, also after items changed, left or joined.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <vector>

#include "objects/item.h"
#include "objects/kept_items.h"
#include "stage/state_hash.h"

namespace item_hash_records_test {
namespace {

// Some two and a half blocks of records (a block holds 4096).
constexpr int kItems = 10000;

struct cListedItems {
  std::list<cItem> list;
  cKeptItems kept;

  cListedItems() {
    for (int i = 0; i < kItems; ++i) Add(i);
  }
  void Add(int i) {
    cItem& item = list.emplace_back();
    item.m_dX = 32.0 * (i % 100) + 0.5;
    item.m_dY = 32.0 * (i / 100);
    item.m_dX2 = item.m_dX + 31;
    item.m_dY2 = item.m_dY + 31;
    if (i % 7 == 0) item.m_nLifetime = 1000 + i;
    kept.ItemListed(std::prev(list.end()));
  }
  // The hash of the records walked item by item, and as the kept items give it, from `before`.
  uint64_t Walked(uint64_t before) const {
    cStateHash hash;
    hash.Resume(before);
    for (const cItem& item : list) hash.Add(cItemHashRecord::Of(item));
    return hash.Get();
  }
  uint64_t Kept(uint64_t before) const {
    cStateHash hash;
    hash.Resume(before);
    kept.AddHashRecords(hash);
    return hash.Get();
  }
};

struct cChangeCase {
  const char* what;
  std::function<void(cListedItems&)> change;
};

TEST(ItemHashRecordsTest, KeptRecordsHashAsTheWalkFromAnyHashAfterEachChange) {
  const std::vector<cChangeCase> cases = {
      {"nothing changed", [](cListedItems&) {}},
      {"an item's flow variable written",
       [](cListedItems& items) {
         cItem& item = *std::next(items.list.begin(), 5000);
         item.m_anFlowVars[1] = 77;
         items.kept.ItemChanged(item);
       }},
      {"an item left",
       [](cListedItems& items) {
         const auto it = std::next(items.list.begin(), 4100);
         items.kept.ItemLeaving(*it);
         items.list.erase(it);
       }},
      {"the lifetimes counted down", [](cListedItems& items) { items.kept.CountDownLifetimes(items.list); }},
      {"an item joined", [](cListedItems& items) { items.Add(kItems); }},
  };
  // Hashes before the items: two of the same low byte, and one of another.
  const uint64_t first = 0x0123456789abcd42ULL;
  const uint64_t sameLowByte = 0xfedcba9876543242ULL;
  const uint64_t otherLowByte = 0x0123456789abcd17ULL;
  for (const cChangeCase& c : cases) {
    cListedItems items;
    // What the blocks do from the first hash is remembered, then the change.
    EXPECT_EQ(items.Kept(first), items.Walked(first)) << c.what;
    c.change(items);
    for (const uint64_t before : {first, sameLowByte, otherLowByte, first})
      EXPECT_EQ(items.Kept(before), items.Walked(before)) << c.what << ", from " << before;
    EXPECT_TRUE(items.kept.HashMemosMatch<cStateHash>()) << c.what;
  }
}

}  // namespace
}  // namespace item_hash_records_test
