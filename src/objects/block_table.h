#pragma once
// The block table: one cell per map cell, margins included, at column + (row << shift). A large map
// has hundreds of thousands of cells, most of them blank (sky, the unused end of every row), so the
// table keeps its cells in chunks that are made when a cell of theirs is first asked for writing;
// until then every cell of a chunk reads as the table's one blank cell. A cell once made keeps its
// address until the table is made anew or cleared.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/block_type.h"

class cBlockTable {
 public:
  // Cells per chunk: a strip of one row.
  static constexpr int kChunkShift = 5;
  static constexpr size_t kChunkCells = size_t{1} << kChunkShift;

  cBlockTable() = default;
  cBlockTable(const cBlockTable&) = delete;
  cBlockTable& operator=(const cBlockTable&) = delete;

  // A table of cells copies of blank, none of them made yet. Throws std::bad_alloc when the chunk
  // index cannot be held.
  void Assign(size_t cells, const cBlock& blank);
  // No cells.
  void clear();

  size_t size() const { return m_nCells; }
  bool empty() const { return m_nCells == 0; }

  // The cell for writing, or for keeping its address: its chunk is made on the first such access.
  // An index outside the table is a range error (as VecAt: logged, fatal stop) that yields cell 0,
  // or a placeholder when the table has none.
  cBlock& At(int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < m_nCells) return Made(static_cast<size_t>(index));
    return OutOfRange(index, true);
  }

  // The cell for reading: a cell of a chunk not made yet is the shared blank cell. Testing its
  // contact or conditions is reading (a blank cell has no conditions to latch); it must not be
  // written nor its address kept. Out of range as At.
  cBlock& Read(int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < m_nCells) {
      std::vector<cBlock>& chunk = m_Chunks[static_cast<size_t>(index) >> kChunkShift];
      return chunk.empty() ? m_Blank : chunk[static_cast<size_t>(index) & (kChunkCells - 1)];
    }
    return OutOfRange(index, false);
  }

  // Chunks made so far, and the bytes the table holds (chunk index, made cells).
  size_t MadeChunks() const;
  size_t Bytes() const;

 private:
  cBlock& Made(size_t index) {
    std::vector<cBlock>& chunk = m_Chunks[index >> kChunkShift];
    if (chunk.empty()) MakeChunk(index >> kChunkShift);
    return chunk[index & (kChunkCells - 1)];
  }
  void MakeChunk(size_t chunk);
  cBlock& OutOfRange(int32_t index, bool forWriting);

  size_t m_nCells = 0;
  cBlock m_Blank;
  // An empty chunk is one not made yet; a made one holds kChunkCells cells (fewer for the last).
  std::vector<std::vector<cBlock>> m_Chunks;
};
