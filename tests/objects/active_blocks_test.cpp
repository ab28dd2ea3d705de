// The map's active blocks kept as cells change: which cells count (the map proper, not its margins
// nor the unused end of a row), and how a cell moves between never, always and when its conditions
// hold.
#include <gtest/gtest.h>

#include <set>

#include "objects/active_blocks.h"

namespace {

// Rows of 16 cells; the map proper is columns 2-11 of rows 1-3.
cActiveBlocks SmallMap() {
  cActiveBlocks blocks;
  blocks.Reset(4, 2, 1, 10, 3);
  return blocks;
}

cBlockType Block(bool conditioned) {
  cBlockType block;
  block.m_nGraphic = 1;
  if (conditioned) block.m_aConds.resize(1);
  return block;
}

TEST(ActiveBlocks, OnlyTheMapProperCounts) {
  const struct {
    int column, row;
    bool counts;
  } cases[] = {{2, 1, true},   {11, 3, true}, {1, 1, false}, {12, 1, false},
               {15, 2, false}, {2, 0, false}, {2, 4, false}};
  for (const auto& c : cases) {
    cActiveBlocks blocks = SmallMap();
    const int32_t index = c.row * 16 + c.column;
    blocks.Change(index, eBlockCount::kNever, Block(false));
    EXPECT_EQ(blocks.Always(), c.counts ? 1 : 0) << c.column << "," << c.row;
  }
}

TEST(ActiveBlocks, ACellMovesBetweenItsCounts) {
  cActiveBlocks blocks = SmallMap();
  const int32_t a = 1 * 16 + 5, b = 2 * 16 + 3;
  blocks.Change(b, eBlockCount::kNever, Block(true));
  blocks.Change(a, eBlockCount::kNever, Block(true));
  EXPECT_EQ(blocks.Conditional(), (std::set<int32_t>{a, b}));  // in the map's order
  blocks.Change(a, blocks.CountOf(a, Block(true)), Block(false));
  EXPECT_EQ(blocks.Always(), 1);
  EXPECT_EQ(blocks.Conditional(), (std::set<int32_t>{b}));
  blocks.Change(a, blocks.CountOf(a, Block(false)), cBlockType());  // removed: no picture
  blocks.Change(b, blocks.CountOf(b, Block(true)), cBlockType());
  EXPECT_EQ(blocks.Always(), 0);
  EXPECT_TRUE(blocks.Conditional().empty());
}

}  // namespace
