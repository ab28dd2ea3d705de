#include "core/node_pool.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <list>
#include <set>
#include <thread>
#include <vector>

#include "platform/large_page_blocks.h"

namespace {

// Sizes no other test of this program takes nodes of, so that each test sees its own pool.
template <size_t kBytes>
struct cPayload {
  std::array<unsigned char, kBytes> bytes{};
};

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

TEST(NodePool, NodesAreAlignedApartAndLieInFewLargeBlocks) {
  // 1000 nodes of 2 kB fit into one 2 MB block, so they span at most two (another test's leftovers
  // of this size may fill the first partly).
  std::vector<void*> nodes;
  for (int i = 0; i < 1000; ++i) {
    void* node = TakePoolNode(2000);
    std::memset(node, i & 0xFF, 2000);
    nodes.push_back(node);
  }
  std::set<uintptr_t> blocks;
  std::set<uintptr_t> starts;
  for (size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_EQ(Address(nodes[i]) % 64, 0u) << "a node of a cache line or more starts on a line";
    blocks.insert(Address(nodes[i]) / kLargePageBlockBytes);
    starts.insert(Address(nodes[i]));
    // No node overlapped another: each still holds what was written into it.
    const auto* bytes = static_cast<const unsigned char*>(nodes[i]);
    EXPECT_EQ(bytes[0], i & 0xFF);
    EXPECT_EQ(bytes[1999], i & 0xFF);
  }
  EXPECT_EQ(starts.size(), nodes.size());
  EXPECT_LE(blocks.size(), 2u);
  for (void* node : nodes) GivePoolNode(node, 2000);
}

TEST(NodePool, SmallNodesShareLinesAtSixteenByteSteps) {
  void* a = TakePoolNode(24);
  void* b = TakePoolNode(24);
  EXPECT_EQ(Address(a) % 16, 0u);
  EXPECT_EQ(Address(b) % 16, 0u);
  EXPECT_NE(a, b);
  EXPECT_LE(Address(a) > Address(b) ? Address(a) - Address(b) : Address(b) - Address(a), 32u);
  GivePoolNode(a, 24);
  GivePoolNode(b, 24);
}

TEST(NodePool, AGivenBackNodeIsTakenAgainBeforeNewMemory) {
  void* keep = TakePoolNode(1000);  // keeps the size's pool from starting over
  void* first = TakePoolNode(1000);
  GivePoolNode(first, 1000);
  void* again = TakePoolNode(1000);
  EXPECT_EQ(again, first);
  GivePoolNode(again, 1000);
  GivePoolNode(keep, 1000);
}

TEST(NodePool, WhenTheLastNodeOfASizeGoesItsMemoryIsUsedFromTheStartAgain) {
  // Three blocks' worth of nodes, all given back: the next nodes come from the first block again.
  constexpr size_t kBytes = 4032;
  const size_t perBlock = kLargePageBlockBytes / kBytes;
  std::vector<void*> nodes;
  for (size_t i = 0; i < 3 * perBlock; ++i) nodes.push_back(TakePoolNode(kBytes));
  const uintptr_t firstBlock = Address(nodes.front()) / kLargePageBlockBytes;
  for (void* node : nodes) GivePoolNode(node, kBytes);
  std::vector<void*> again;
  for (size_t i = 0; i < perBlock; ++i) again.push_back(TakePoolNode(kBytes));
  for (void* node : again) EXPECT_EQ(Address(node) / kLargePageBlockBytes, firstBlock);
  for (void* node : again) GivePoolNode(node, kBytes);
}

TEST(NodePool, AListInThePoolKeepsItsOrderThroughEraseAndSplice) {
  using cList = std::list<cPayload<40>, cPoolAllocator<cPayload<40>>>;
  cList a;
  cList b;
  for (unsigned char i = 0; i < 100; ++i) (i % 2 ? a : b).push_back({{i}});
  a.splice(a.begin(), b);  // the even ones, then the odd ones
  for (auto it = a.begin(); it != a.end();) it = it->bytes[0] % 4 == 0 ? a.erase(it) : std::next(it);
  std::vector<int> order;
  for (const auto& payload : a) order.push_back(payload.bytes[0]);
  ASSERT_EQ(order.size(), 75u);
  EXPECT_EQ(order[0], 2);
  EXPECT_EQ(order[24], 98);
  EXPECT_EQ(order[25], 1);
  EXPECT_EQ(order[74], 99);
  // A request for several elements at once is not the pool's.
  std::vector<int, cPoolAllocator<int>> row(5000, 7);
  EXPECT_EQ(row[4999], 7);
}

TEST(NodePool, ThreadsTakeAndGiveNodesOfOneSizeAtOnce) {
  constexpr size_t kBytes = 200;
  auto work = [](unsigned char mark) {
    std::vector<unsigned char*> mine;
    for (int round = 0; round < 20; ++round) {
      for (int i = 0; i < 500; ++i) {
        auto* node = static_cast<unsigned char*>(TakePoolNode(kBytes));
        std::memset(node, mark, kBytes);
        mine.push_back(node);
      }
      for (unsigned char* node : mine) {
        EXPECT_EQ(node[0], mark);
        EXPECT_EQ(node[kBytes - 1], mark);
        GivePoolNode(node, kBytes);
      }
      mine.clear();
    }
  };
  std::vector<std::thread> threads;
  for (unsigned char mark = 1; mark <= 4; ++mark) threads.emplace_back(work, mark);
  for (std::thread& thread : threads) thread.join();
}

#if defined(__SANITIZE_ADDRESS__)
TEST(NodePoolDeathTest, TheAddressCheckerStopsAReadOfAGivenBackNode) {
  auto* keep = static_cast<int*>(TakePoolNode(3008));
  auto* node = static_cast<volatile int*>(TakePoolNode(3008));
  node[10] = 5;
  GivePoolNode(const_cast<int*>(node), 3008);
  EXPECT_DEATH((void)node[10], "use-after-poison");
  GivePoolNode(keep, 3008);
}
#endif

}  // namespace
