#include "objects/block_table.h"

#include <algorithm>

#include "core/containers.h"

void cBlockTable::Assign(size_t cells, const cBlock& blank) {
  clear();
  m_Blank = blank;
  m_Chunks.resize((cells + kChunkCells - 1) >> kChunkShift);
  m_nCells = cells;
}

void cBlockTable::clear() {
  m_Chunks.clear();
  m_Chunks.shrink_to_fit();
  m_nCells = 0;
}

void cBlockTable::MakeChunk(size_t chunk) {
  const size_t first = chunk << kChunkShift;
  m_Chunks[chunk].assign(std::min(kChunkCells, m_nCells - first), m_Blank);
}

cBlock& cBlockTable::OutOfRange(int32_t index, bool forWriting) {
  ReportRangeError('V', index, static_cast<int32_t>(m_nCells), static_cast<int32_t>(sizeof(cBlock)));
  if (m_nCells == 0) return PlaceholderOf<cBlock>();
  return forWriting ? Made(0) : Read(0);
}

size_t cBlockTable::MadeChunks() const {
  return static_cast<size_t>(
      std::count_if(m_Chunks.begin(), m_Chunks.end(), [](const std::vector<cBlock>& chunk) { return !chunk.empty(); }));
}

size_t cBlockTable::Bytes() const {
  size_t bytes = m_Chunks.capacity() * sizeof(std::vector<cBlock>);
  for (const std::vector<cBlock>& chunk : m_Chunks) bytes += chunk.capacity() * sizeof(cBlock);
  return bytes;
}
