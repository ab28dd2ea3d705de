#include "core/size_class_pools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <set>
#include <vector>

#include "platform/large_page_blocks.h"

// A namespace of this file's own: its test program compiles several test files as one.
namespace size_class_pools_test {
namespace {

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// The program's blocks, with a count of those handed out and not yet back; it runs dry when told.
class cCountedBlocks final : public cBlockSource {
 public:
  void* TakeBlock() override {
    if (bDry) return nullptr;
    void* block = AllocateLargePageBlock();
    if (block != nullptr) held.insert(Address(block));
    return block;
  }
  void GiveBlock(void* block) noexcept override {
    held.erase(Address(block));
    FreeLargePageBlock(block);
  }
  // The node lies in a block the pools hold now.
  bool Holds(const void* node) const {
    return held.count(Address(node) / kLargePageBlockBytes * kLargePageBlockBytes) != 0;
  }

  bool bDry = false;
  std::set<uintptr_t> held;
};

class SizeClassPools : public testing::Test {
 protected:
  cCountedBlocks m_Blocks;
  cSizeClassPools m_Pools{m_Blocks};
};

// Each node carries its own address at both ends: a node handed out twice, or overlapping another,
// shows as a wrong mark.
void Mark(void* node, size_t bytes) {
  const uintptr_t mark = Address(node);
  std::memcpy(node, &mark, sizeof(mark));
  std::memcpy(static_cast<char*>(node) + bytes - sizeof(mark), &mark, sizeof(mark));
}
bool Marked(const void* node, size_t bytes) {
  uintptr_t first = 0;
  uintptr_t last = 0;
  std::memcpy(&first, node, sizeof(first));
  std::memcpy(&last, static_cast<const char*>(node) + bytes - sizeof(last), sizeof(last));
  return first == Address(node) && last == Address(node);
}

TEST_F(SizeClassPools, WithoutABlockToBeHadATakeThrowsAndThePoolsGoOnAsBefore) {
  constexpr size_t kBytes = 1984;  // a character's node
  const size_t perBlock = kLargePageBlockBytes / kBytes;
  std::vector<void*> nodes;
  for (size_t i = 0; i < perBlock; ++i) nodes.push_back(m_Pools.Take(kBytes));
  m_Blocks.bDry = true;
  EXPECT_THROW(m_Pools.Take(kBytes), std::bad_alloc);  // its one block is full
  EXPECT_THROW(m_Pools.Take(32), std::bad_alloc);      // a size with no block yet
  // A node given back needs no block to be had again.
  m_Pools.Give(nodes.back(), kBytes);
  nodes.back() = m_Pools.Take(kBytes);
  EXPECT_THROW(m_Pools.Take(kBytes), std::bad_alloc);
  m_Blocks.bDry = false;
  nodes.push_back(m_Pools.Take(kBytes));
  void* small = m_Pools.Take(32);
  EXPECT_TRUE(m_Blocks.Holds(nodes.back()));
  EXPECT_TRUE(m_Blocks.Holds(small));
  EXPECT_EQ(m_Blocks.held.size(), 3u);
  for (void* node : nodes) Mark(node, kBytes);
  for (void* node : nodes) EXPECT_TRUE(Marked(node, kBytes));
  m_Pools.Give(small, 32);
  for (void* node : nodes) m_Pools.Give(node, kBytes);
  EXPECT_EQ(m_Blocks.held.size(), 2u);  // the first block of each size
}

TEST_F(SizeClassPools, ALongPlayHoldsNoMoreBlocksThanItsMostNodesAtOnceFill) {
  // Waves of shots that go in a shuffled order, some staying into the next wave, and now and then a
  // cleared stage: what went is taken again before new memory, so the blocks never outnumber the
  // three the most nodes at once fill, and a cleared stage keeps one.
  constexpr size_t kBytes = 704;  // a shot's node
  const size_t most = 2 * (kLargePageBlockBytes / kBytes) + 100;
  std::mt19937 random(12345);
  std::vector<void*> live;
  for (int wave = 0; wave < 40; ++wave) {
    while (live.size() < most) {
      void* node = m_Pools.Take(kBytes);
      ASSERT_TRUE(m_Blocks.Holds(node)) << "wave " << wave << ": a node of a block given back";
      Mark(node, kBytes);
      live.push_back(node);
    }
    EXPECT_LE(m_Blocks.held.size(), 3u) << "wave " << wave;
    std::shuffle(live.begin(), live.end(), random);
    const size_t stay = wave % 8 == 7 ? 0 : 10 + static_cast<size_t>(wave) * 50;
    while (live.size() > stay) {
      ASSERT_TRUE(Marked(live.back(), kBytes)) << "wave " << wave << ": a node shared with another";
      m_Pools.Give(live.back(), kBytes);
      live.pop_back();
    }
    if (stay == 0) { EXPECT_EQ(m_Blocks.held.size(), 1u) << "wave " << wave; }
  }
  for (void* node : live) m_Pools.Give(node, kBytes);
  EXPECT_EQ(m_Blocks.held.size(), 1u);
}

// What a node takes: a cache line's multiple from 64 bytes on, an odd count of lines from 1 KB on (no
// two large nodes' same field in the same few cache sets), and never more than a block, which holds
// at least one node of any size a caller may ask for.
TEST(PoolNodeBytes, LargeNodesTakeAnOddCountOfLinesWhileItFitsABlock) {
  struct Case {
    size_t bytes;
    size_t taken;
  };
  for (const Case& c :
       {Case{1, 16}, Case{48, 48}, Case{64, 64}, Case{1000, 1024}, Case{1024, 1088}, Case{1984, 1984}, Case{2048, 2112},
        Case{16384, 16448}, Case{kLargePageBlockBytes - 128, kLargePageBlockBytes - 64},
        Case{kLargePageBlockBytes - 1, kLargePageBlockBytes}, Case{kLargePageBlockBytes, kLargePageBlockBytes}})
    EXPECT_EQ(PoolNodeBytes(c.bytes), c.taken) << c.bytes;
}

TEST_F(SizeClassPools, NodesAsLargeAsABlockEachFillABlockOfTheirOwn) {
  for (const size_t bytes : {kLargePageBlockBytes - 1, kLargePageBlockBytes}) {
    void* first = m_Pools.Take(bytes);
    void* second = m_Pools.Take(bytes);
    ASSERT_TRUE(m_Blocks.Holds(first)) << bytes;
    ASSERT_TRUE(m_Blocks.Holds(second)) << bytes << ": a node past its block's end";
    EXPECT_NE(Address(first) / kLargePageBlockBytes, Address(second) / kLargePageBlockBytes) << bytes;
    Mark(first, bytes);
    Mark(second, bytes);
    EXPECT_TRUE(Marked(first, bytes)) << bytes;
    EXPECT_TRUE(Marked(second, bytes)) << bytes;
    m_Pools.Give(second, bytes);
    m_Pools.Give(first, bytes);
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define QC4_TEST_POISONED_NODES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QC4_TEST_POISONED_NODES 1
#endif
#endif

#if defined(QC4_TEST_POISONED_NODES)
using SizeClassPoolsDeathTest = SizeClassPools;

TEST_F(SizeClassPoolsDeathTest, TheAddressCheckerStopsATouchOfMemoryNotYetHandedOut) {
  auto* node = static_cast<volatile char*>(m_Pools.Take(64));
  node[63] = 1;                                      // its own last byte
  EXPECT_DEATH((void)node[64], "use-after-poison");  // the next node's first
  m_Pools.Give(const_cast<char*>(node), 64);
}
#endif

}  // namespace
}  // namespace size_class_pools_test
