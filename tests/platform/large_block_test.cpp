// Large blocks: mapped on 2 MiB boundaries, writable to their last byte, given back whole; the
// allocator maps only large blocks (and none under the address sanitizer) and serves vectors that
// grow, shrink and move like any other.
#include "platform/memory/large_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <numeric>
#include <utility>
#include <vector>

TEST(LargeBlock, AMappedBlockIsAlignedAndWritableToItsEnd) {
  for (const size_t bytes : {size_t{1}, kLargeBlockBytes - 1, kLargeBlockBytes, 5 * kLargeBlockBytes + 3}) {
    void* block = MapLargeBlock(bytes);
    ASSERT_NE(block, nullptr) << bytes;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % (size_t{2} << 20), 0u) << bytes;
    auto* p = static_cast<uint8_t*>(block);
    // Fresh memory reads as zeros.
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[bytes - 1], 0);
    std::memset(p, 0xA5, bytes);
    EXPECT_EQ(p[bytes - 1], 0xA5);
    UnmapLargeBlock(block, bytes);
  }
  EXPECT_EQ(MapLargeBlock(0), nullptr);
  EXPECT_EQ(MapLargeBlock(SIZE_MAX), nullptr);
  UnmapLargeBlock(nullptr, 10);  // nothing to give back
}

TEST(LargeBlock, VectorsOnTheAllocatorKeepTheirValuesThroughGrowthAndMoves) {
  using cTable = std::vector<int32_t, cLargeBlockAllocator<int32_t>>;
  // Small, then past the mapping threshold, then back below it.
  cTable table(100);
  std::iota(table.begin(), table.end(), 0);
  const size_t large = kLargeBlockBytes / sizeof(int32_t) * 3 + 7;
  table.resize(large, -1);
  EXPECT_EQ(table[99], 99);
  EXPECT_EQ(table[100], -1);
  EXPECT_EQ(table.back(), -1);
  if (LargeBlocksAreMapped()) { EXPECT_EQ(reinterpret_cast<uintptr_t>(table.data()) % (size_t{2} << 20), 0u); }
  cTable moved = std::move(table);
  EXPECT_EQ(moved.size(), large);
  EXPECT_EQ(moved[42], 42);
  cTable copy = moved;
  EXPECT_EQ(copy[large - 1], -1);
  copy.assign(10, 7);
  copy.shrink_to_fit();
  EXPECT_EQ(copy, cTable(10, 7));
  // An impossible size is refused as any allocator refuses it.
  EXPECT_THROW(cLargeBlockAllocator<int64_t>().allocate(SIZE_MAX / 4), std::bad_array_new_length);
}
