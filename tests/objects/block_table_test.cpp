#include "objects/block_table.h"

#include <gtest/gtest.h>

#include "core/log.h"

namespace {

cBlock Blank() {
  cBlock blank;
  blank.m_nGraphic = 0;
  blank.m_nContact = 0;
  blank.m_nPassGroup = 4;
  return blank;
}

class BlockTableTest : public ::testing::Test {
 protected:
  void SetUp() override { g_bQuit = 0; }
  void TearDown() override { g_bQuit = 0; }
};

TEST_F(BlockTableTest, CellsReadBlankUntilWrittenAndOnlyWrittenCellsAreMade) {
  cBlockTable table;
  // More cells than a page of made cells holds, so that making them all spans pages.
  const int32_t cells = 3 * static_cast<int32_t>(cBlockTable::kPageCells) + 5;
  table.Assign(static_cast<size_t>(cells), Blank());
  EXPECT_EQ(table.size(), static_cast<size_t>(cells));
  EXPECT_EQ(table.MadeCells(), 0u);
  for (int32_t i : {0, 40, cells - 1}) {
    EXPECT_EQ(table.Read(i).m_nContact, 0) << i;
    EXPECT_EQ(table.Read(i).m_nPassGroup, 4) << i;
  }
  EXPECT_EQ(table.MadeCells(), 0u);  // reading makes nothing

  cBlock& written = table.At(40);
  written.m_nGraphic = 9;
  cBlock& last = table.At(cells - 1);
  last.m_nGraphic = 3;
  EXPECT_EQ(table.MadeCells(), 2u);
  EXPECT_TRUE(table.IsMade(40));
  EXPECT_FALSE(table.IsMade(41));
  EXPECT_EQ(&table.Read(40), &written);
  EXPECT_EQ(table.Read(41).m_nPassGroup, 4);  // its neighbours are blank cells of their own
  EXPECT_NE(&table.Read(41), &written);
  EXPECT_EQ(table.Read(39).m_nGraphic, 0);
  // Making every other cell keeps every made cell where it is, with what was written into it.
  for (int32_t i = 0; i < cells; ++i) table.At(i);
  EXPECT_EQ(table.MadeCells(), static_cast<size_t>(cells));
  EXPECT_EQ(&table.At(40), &written);
  EXPECT_EQ(&table.At(cells - 1), &last);
  EXPECT_EQ(last.m_nGraphic, 3);
  EXPECT_EQ(table.At(41).m_nPassGroup, 4);  // made as a copy of the blank cell
  EXPECT_EQ(g_bQuit.load(), 0);

  // Made anew: blank again, nothing made.
  table.Assign(8, cBlock());
  EXPECT_EQ(table.MadeCells(), 0u);
  EXPECT_EQ(table.Read(7).m_nContact, 1);
}

TEST_F(BlockTableTest, AnIndexOutsideTheTableIsARangeErrorThatYieldsCellZero) {
  cBlockTable table;
  table.Assign(10, Blank());
  table.At(0).m_nGraphic = 5;
  EXPECT_EQ(&table.Read(10), &table.At(0));
  EXPECT_EQ(g_bQuit.load(), 1);
  g_bQuit = 0;
  EXPECT_EQ(&table.At(-1), &table.At(0));
  EXPECT_EQ(g_bQuit.load(), 1);
  g_bQuit = 0;
  cBlockTable none;
  EXPECT_EQ(none.Read(0).m_nGraphic, 0);
  EXPECT_EQ(g_bQuit.load(), 1);
}

}  // namespace
