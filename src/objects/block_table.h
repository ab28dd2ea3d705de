#pragma once
// The block table: one cell per map cell, margins included, at column + (row << shift). A large map
// has millions of cells, most of them blank (sky, the unused end of every row), so the table holds
// for each cell only the number of its made cell, and makes a cell when it is first asked for
// writing or for keeping its address (a block put into it, a floor stood on); until then the cell
// reads as the table's one blank cell. A made cell keeps its address
// until the table is made anew or cleared.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/block_type.h"

class cBlockTable {
 public:
  // Made cells are kept in pages of this many, each made whole so that no cell ever moves.
  static constexpr int kPageShift = 8;
  static constexpr size_t kPageCells = size_t{1} << kPageShift;
  // What the table holds for every cell, made or not: the number of its made cell.
  static constexpr int64_t kBytesPerCell = sizeof(uint32_t);

  cBlockTable() = default;
  cBlockTable(const cBlockTable&) = delete;
  cBlockTable& operator=(const cBlockTable&) = delete;

  // A table of cells copies of blank, none of them made yet. Throws std::bad_alloc when the cells'
  // numbers cannot be held.
  void Assign(size_t cells, const cBlock& blank);
  // No cells.
  void clear();

  size_t size() const { return m_anMade.size(); }
  bool empty() const { return m_anMade.empty(); }

  // The cell for writing, or for keeping its address: made on the first such access. An index
  // outside the table is a range error (as VecAt: logged, fatal stop) that yields cell 0, or a
  // placeholder when the table has none.
  cBlock& At(int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < m_anMade.size()) return Made(static_cast<size_t>(index));
    return OutOfRange(index, true);
  }

  // The cell for reading: a cell not made yet is the shared blank cell. Testing its contact or
  // conditions is reading (a blank cell has no conditions to latch); it must not be written nor its
  // address kept. Out of range as At.
  cBlock& Read(int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < m_anMade.size()) {
      const uint32_t made = m_anMade[static_cast<size_t>(index)];
      return made == 0 ? m_Blank : MadeCell(made);
    }
    return OutOfRange(index, false);
  }

  // Whether the cell at index (inside the table) has been made.
  bool IsMade(int32_t index) const { return m_anMade[static_cast<size_t>(index)] != 0; }

  // Cells made so far, and the bytes the table holds (the cells' numbers, the made cells' pages).
  size_t MadeCells() const { return m_nMadeCells; }
  size_t Bytes() const;

 private:
  cBlock& Made(size_t index) {
    uint32_t& made = m_anMade[index];
    if (made == 0) made = MakeCell();
    return MadeCell(made);
  }
  // Made cells are numbered from 1 (0: not made).
  cBlock& MadeCell(uint32_t made) {
    const size_t slot = made - 1;
    return m_Pages[slot >> kPageShift][slot & (kPageCells - 1)];
  }
  uint32_t MakeCell();
  cBlock& OutOfRange(int32_t index, bool forWriting);

  cBlock m_Blank;
  std::vector<uint32_t> m_anMade;  // for each cell, its made cell's number, or 0
  // Pages of made cells, each reserved whole before its first cell (so cells never move).
  std::vector<std::vector<cBlock>> m_Pages;
  size_t m_nMadeCells = 0;
};
