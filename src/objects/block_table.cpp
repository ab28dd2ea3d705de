/*
 * Holds the table's slow paths. Assign and clear reset the cell numbers and pages, and MakeCell
 * appends a made cell to the last page. OutOfRange reports a bad index and falls back, and Bytes
 * sums reserved storage.
 */
#include "objects/block_table.h"

#include "core/containers.h"

void cBlockTable::Assign(size_t cells, const cBlock& blank) {
  clear();
  m_Blank = blank;
  m_anMade.assign(cells, 0);
}

void cBlockTable::clear() {
  m_anMade.clear();
  m_anMade.shrink_to_fit();
  m_Pages.clear();
  m_Pages.shrink_to_fit();
  m_nMadeCells = 0;
}

uint32_t cBlockTable::MakeCell() {
  const size_t slot = m_nMadeCells;
  // A new page opens at every kPageCells-th cell, for example slot 256 opens the second. It is
  // reserved whole, so later push_backs never move earlier cells.
  if ((slot & (kPageCells - 1)) == 0) m_Pages.emplace_back().reserve(kPageCells);
  m_Pages.back().push_back(m_Blank);
  ++m_nMadeCells;
  return static_cast<uint32_t>(slot + 1);
}

cBlock& cBlockTable::OutOfRange(int32_t index, bool forWriting) {
  const int32_t cells = static_cast<int32_t>(m_anMade.size());
  ReportRangeError('V', index, cells, static_cast<int32_t>(sizeof(cBlock)));
  if (cells == 0) return PlaceholderOf<cBlock>();
  return forWriting ? Made(0) : Read(0);
}

size_t cBlockTable::Bytes() const {
  size_t bytes = m_anMade.capacity() * sizeof(uint32_t) + m_Pages.capacity() * sizeof(std::vector<cBlock>);
  for (const std::vector<cBlock>& page : m_Pages) bytes += page.capacity() * sizeof(cBlock);
  return bytes;
}
