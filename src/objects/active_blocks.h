#pragma once
// The map's active blocks as the block summons count them (before they summon and, to store the
// difference, after), kept as cells change so that a count never walks the map. A cell of the map
// proper (the margins are not counted) is active when it has a picture and its appearance
// conditions hold. A block without conditions is active whatever happens elsewhere: those are only
// counted. A block with conditions is tested at each count, as the walk over the map tested it:
// testing may latch its conditions, draw from the stage's random numbers or change an operand, so
// these cells are kept in the map's order, row by row, and tested in that order.
#include <cstdint>
#include <set>

#include "data/block_type.h"

// How a cell counts.
enum class eBlockCount : uint8_t {
  kNever,               // no picture, or outside the map proper
  kAlways,              // a picture and no conditions
  kWhenConditionsHold,  // a picture and conditions, tested at each count
};

class cActiveBlocks {
 public:
  // The counted cells of a table of rows of 2^shift cells: the columns from firstColumn and the rows
  // from firstRow, columns x rows of them. Nothing counted yet.
  void Reset(int shift, int firstColumn, int firstRow, int columns, int rows);
  void clear() { Reset(-1, 0, 0, 0, 0); }

  // How the block in cell `index` counts.
  eBlockCount CountOf(int32_t index, const cBlockType& block) const;
  // A cell whose block changed from counting as `before`; `after` is the block now in it.
  void Change(int32_t index, eBlockCount before, const cBlockType& after);

  // The cells active whatever happens, and the cells active when their conditions hold, in the
  // map's order.
  int64_t Always() const { return m_nAlways; }
  const std::set<int32_t>& Conditional() const { return m_Conditional; }

 private:
  bool Counted(int32_t index) const;

  int m_nShift = -1;
  int m_nFirstColumn = 0;
  int m_nFirstRow = 0;
  int m_nColumns = 0;
  int m_nRows = 0;
  int64_t m_nAlways = 0;
  std::set<int32_t> m_Conditional;
};
