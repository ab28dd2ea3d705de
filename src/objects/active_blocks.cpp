/*
 * Keeps running tallies of the counted cells so a count never has to walk the map. Reset fixes the
 * counted window and empties the tallies. CountOf classifies a cell's block, and Change moves the
 * cell between the always tally and the ordered conditional set. Callers pass as `before` the
 * class CountOf last gave that cell, or the tallies drift.
 */
#include "objects/active_blocks.h"

void cActiveBlocks::Reset(int shift, int firstColumn, int firstRow, int columns, int rows) {
  m_nShift = shift;
  m_nFirstColumn = firstColumn;
  m_nFirstRow = firstRow;
  m_nColumns = columns;
  m_nRows = rows;
  m_nAlways = 0;
  m_Conditional.clear();
}

// As the map's cells are reached by column and row: a row holds 2^shift cells, and a column past
// them is no cell.
bool cActiveBlocks::Counted(int32_t index) const {
  if (index < 0 || m_nShift < 0 || m_nShift > 30) return false;
  // A shift outside 0..30, as after clear's -1, counts nothing. With shift 8, index 0x305 splits
  // into column 5 and row 3. The 64-bit sums keep firstColumn + columns from overflowing.
  const int64_t column = index & ((int64_t{1} << m_nShift) - 1);
  const int64_t row = index >> m_nShift;
  return column >= m_nFirstColumn && column < int64_t{m_nFirstColumn} + m_nColumns && row >= m_nFirstRow &&
         row < int64_t{m_nFirstRow} + m_nRows;
}

eBlockCount cActiveBlocks::CountOf(int32_t index, const cBlockType& block) const {
  if (block.m_nGraphic == 0 || !Counted(index)) return eBlockCount::kNever;
  return block.m_aConds.empty() ? eBlockCount::kAlways : eBlockCount::kWhenConditionsHold;
}

void cActiveBlocks::Change(int32_t index, eBlockCount before, const cBlockType& after) {
  const eBlockCount now = CountOf(index, after);
  if (now == before) return;
  if (before == eBlockCount::kAlways) --m_nAlways;
  if (before == eBlockCount::kWhenConditionsHold) m_Conditional.erase(index);
  if (now == eBlockCount::kAlways) ++m_nAlways;
  if (now == eBlockCount::kWhenConditionsHold) m_Conditional.insert(index);
}
