// The stage's memory ledger charges each object what the allocator really hands out for it: a large
// crowd of summoned items grows the ledger as much as it grows the heap in use, within
// a tenth. Measured in the allocator's own counts, which hold only for glibc's malloc: under the
// sanitizers, whose allocator rounds its own way, the cases are skipped.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <functional>

#include "data/chara_type.h"
#include "data/item_type.h"
#include "data/move_shot.h"
#include "objects/play_objects.h"
#include "objects/stage_memory.h"
#include "stage/summons.h"
#include "test_support/stage_harness.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPlainAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kPlainAllocator = false;
#else
constexpr bool kPlainAllocator = true;
#endif
#else
constexpr bool kPlainAllocator = true;
#endif

// Bytes the heap hands out now: small chunks and mapped blocks (the node pool's 2 MB blocks).
int64_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

struct cGrowth {
  int64_t ledger = 0;
  int64_t heap = 0;
};

// The ledger's growth and the heap's while `make` makes a crowd.
cGrowth Measure(const std::function<void()>& make) {
  malloc_trim(0);
  const int64_t ledger = StageMemoryHeld();
  const int64_t heap = HeapInUse();
  make();
  return {StageMemoryHeld() - ledger, HeapInUse() - heap};
}

constexpr double kCell = 32.0;

// A wide empty stage: 200 x 100 cells, the hero in a corner.
cStageHarness WideStage() {
  std::vector<std::string> rows(100, std::string(200, '.'));
  rows[0][0] = 'H';
  return cStageHarness(rows);
}

}  // namespace

TEST(StageMemoryCharges, ACrowdOfObjectsGrowsTheLedgerAsItGrowsTheHeap) {
  if (!kPlainAllocator) GTEST_SKIP() << "the sanitizers' allocator rounds its own way";
  struct Case {
    const char* what;
    std::function<void(cStageState&)> make;
  };
  const Case cases[] = {
      {"items",
       [](cStageState& stage) {
         const cItemType type = HarnessItemType();
         const cEdShot settings;
         for (int i = 0; i < 40000; ++i)
           SummonItemInto(g_ItemList, (10 + i % 200) * kCell, (10 + i / 200 % 100) * kCell, type, settings,
                          stage.m_nNextItemId);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cStageHarness h = WideStage();
    const cGrowth growth = Measure([&] { c.make(h.Stage()); });
    ASSERT_GT(growth.heap, 1 << 20);
    EXPECT_NEAR(static_cast<double>(growth.ledger), static_cast<double>(growth.heap), 0.1 * growth.heap)
        << "ledger " << growth.ledger << ", heap " << growth.heap;
  }
}
