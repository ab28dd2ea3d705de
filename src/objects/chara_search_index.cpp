/*
 * Files each character into a square cell of a layer, where the layer is picked by group and
 * on-screen flag, so that Nearest can search outward ring by ring. File and Unfile give each
 * character an entry, reuse freed entry numbers and point the character back through its
 * m_SearchSlot. PutInCell and TakeFromCell keep each cell's list and its entries' nInCell in step.
 * MarkMoved only queues a moved character; FileMoved, which Nearest runs first, refiles it. Each
 * layer keeps a box of the cells used since it was last empty, and that box bounds the rings
 * searched.
 */
#include "objects/chara_search_index.h"

#include <algorithm>
#include <cstdlib>

#include "objects/chara_base.h"

namespace {

// Worked values: 63 gives 0, -1 and -64 give -1, and -65 gives -((65+63)/64) = -2.
int32_t CellOf(int dots) {
  // Rounds toward minus infinity, so that every cell is kCellDots wide on both sides of 0.
  return static_cast<int32_t>(
      dots >= 0 ? dots / cCharaSearchIndex::kCellDots
                : -((-int64_t{dots} + cCharaSearchIndex::kCellDots - 1) / cCharaSearchIndex::kCellDots));
}

// Each coordinate is cast to uint32_t first, so a negative value fills only its own half: (-1, 2)
// gives 0xFFFFFFFF00000002.
uint64_t CellKey(int32_t x, int32_t y) { return uint64_t{static_cast<uint32_t>(x)} << 32 | static_cast<uint32_t>(y); }

}  // namespace

// A negative group uses group 0's two layers. The vector grows on demand and may move every layer,
// so a reference from an earlier call must not be kept across a call for a higher index.
cCharaSearchIndex::cLayer& cCharaSearchIndex::LayerOf(int group, bool onScreen) {
  const size_t at = 2 * static_cast<size_t>(std::max(group, 0)) + (onScreen ? 1 : 0);
  if (m_Layers.size() <= at) m_Layers.resize(at + 1);
  return m_Layers[at];
}

void cCharaSearchIndex::PutInCell(int32_t entry) {
  cEntry& e = m_Entries[static_cast<size_t>(entry)];
  e.nCellX = CellOf(e.lpChara->ScreenCentreX());
  e.nCellY = CellOf(e.lpChara->ScreenCentreY());
  e.bOnScreen = e.lpChara->m_bOnScreen != 0;
  cLayer& group = LayerOf(e);
  std::vector<int32_t>& cell = group.cells[CellKey(e.nCellX, e.nCellY)];
  e.nInCell = static_cast<int32_t>(cell.size());
  cell.push_back(entry);
  ++group.nFiled;
  // nMinX > nMaxX holds only while the layer is empty (0 and -1), so the first character sets the
  // box; after that the box only widens.
  if (group.nMinX > group.nMaxX) {
    group.nMinX = group.nMaxX = e.nCellX;
    group.nMinY = group.nMaxY = e.nCellY;
  } else {
    group.nMinX = std::min(group.nMinX, e.nCellX);
    group.nMaxX = std::max(group.nMaxX, e.nCellX);
    group.nMinY = std::min(group.nMinY, e.nCellY);
    group.nMaxY = std::max(group.nMaxY, e.nCellY);
  }
}

void cCharaSearchIndex::TakeFromCell(int32_t entry) {
  const cEntry& e = m_Entries[static_cast<size_t>(entry)];
  cLayer& group = LayerOf(e);
  const auto found = group.cells.find(CellKey(e.nCellX, e.nCellY));
  if (found == group.cells.end()) return;
  std::vector<int32_t>& cell = found->second;
  const auto at = static_cast<size_t>(e.nInCell);
  // A missing cell or a mismatched position leaves everything unchanged, nFiled included.
  if (at >= cell.size() || cell[at] != entry) return;
  // The cell's last entry fills the gap and takes over its nInCell. When the removed entry was
  // itself the last, it rewrites its own nInCell, and pop_back then drops it.
  cell[at] = cell.back();
  m_Entries[static_cast<size_t>(cell[at])].nInCell = e.nInCell;
  cell.pop_back();
  if (cell.empty()) group.cells.erase(found);
  // The box shrinks back to none only when the layer empties; until then it still covers cells
  // that have emptied.
  if (--group.nFiled == 0) {
    group.cells.clear();
    group.nMinX = group.nMinY = 0;
    group.nMaxX = group.nMaxY = -1;
  }
}

void cCharaSearchIndex::File(cCharaBase& chara, int group) {
  // Unfiling first keeps a character in at most one entry, even when it is filed again under
  // another group.
  Unfile(chara);
  int32_t entry = 0;
  if (m_FreeEntries.empty()) {
    entry = static_cast<int32_t>(m_Entries.size());
    m_Entries.emplace_back();
  } else {
    entry = m_FreeEntries.back();
    m_FreeEntries.pop_back();
  }
  cEntry& e = m_Entries[static_cast<size_t>(entry)];
  e = cEntry{};
  e.lpChara = &chara;
  // Serials only grow and Clear does not reset them, so a lower serial means filed earlier;
  // Nearest breaks ties on it.
  e.nSerial = m_nNextSerial++;
  e.nGroup = std::max(group, 0);
  chara.m_SearchSlot.lpIndex = this;
  chara.m_SearchSlot.nEntry = entry;
  chara.m_SearchSlot.bNoted = false;
  PutInCell(entry);
}

void cCharaSearchIndex::Unfile(cCharaBase& chara) {
  const int32_t entry = chara.m_SearchSlot.nEntry;
  // Passes over a slot of another index, an entry number past the end (as after Clear), or an
  // entry reused by another character.
  if (chara.m_SearchSlot.lpIndex != this || entry < 0 || static_cast<size_t>(entry) >= m_Entries.size() ||
      m_Entries[static_cast<size_t>(entry)].lpChara != &chara)
    return;
  TakeFromCell(entry);
  cEntry& e = m_Entries[static_cast<size_t>(entry)];
  e.lpChara = nullptr;
  m_FreeEntries.push_back(entry);
  chara.m_SearchSlot.lpIndex = nullptr;
  chara.m_SearchSlot.nEntry = -1;
  chara.m_SearchSlot.bNoted = false;
}

// The characters' m_SearchSlot still name this index, but Unfile's checks turn their later calls
// into no-ops.
void cCharaSearchIndex::Clear() {
  m_Entries.clear();
  m_FreeEntries.clear();
  m_Moved.clear();
  m_Layers.clear();
}

bool cCharaSearchIndex::MarkMoved(int32_t entry, const cObject& object) {
  if (entry < 0 || static_cast<size_t>(entry) >= m_Entries.size()) return false;
  cEntry& e = m_Entries[static_cast<size_t>(entry)];
  if (static_cast<const cObject*>(e.lpChara) != &object) return false;
  if (e.bMoved) return true;
  e.bMoved = true;
  m_Moved.push_back(entry);
  return true;
}

void cCharaSearchIndex::FileMoved() {
  for (const int32_t entry : m_Moved) {
    cEntry& e = m_Entries[static_cast<size_t>(entry)];
    // An entry unfiled after being marked has a null lpChara. An entry reused by File has bMoved
    // reset, so a second copy of it in m_Moved is passed over.
    if (!e.lpChara || !e.bMoved) continue;
    e.bMoved = false;
    e.lpChara->m_SearchSlot.bNoted = false;
    if (CellOf(e.lpChara->ScreenCentreX()) == e.nCellX && CellOf(e.lpChara->ScreenCentreY()) == e.nCellY &&
        (e.lpChara->m_bOnScreen != 0) == e.bOnScreen)
      continue;
    TakeFromCell(entry);
    PutInCell(entry);
  }
  m_Moved.clear();
}

cCharaSearchIndex::cNearest cCharaSearchIndex::Nearest(int group, cScreenPart part, int x, int y,
                                                       const cCandidateTest& test, int64_t maxWork) {
  FileMoved();
  cNearest result;
  uint64_t bestSerial = 0;
  // bestSerial is shared by both layers, so ties are broken across on-screen and off-screen
  // characters, and nWork adds up over both layers.
  if (part != cScreenPart::kOffScreen) NearestInLayer(LayerOf(group, true), x, y, test, maxWork, result, bestSerial);
  if (result.nWork > maxWork) return result;  // not answered
  if (part != cScreenPart::kOnScreen) NearestInLayer(LayerOf(group, false), x, y, test, maxWork, result, bestSerial);
  result.bAnswered = result.nWork <= maxWork;
  return result;
}

void cCharaSearchIndex::NearestInLayer(cLayer& layer, int x, int y, const cCandidateTest& test, int64_t maxWork,
                                       cNearest& result, uint64_t& bestSerial) {
  if (layer.nFiled == 0) return;
  const cLayer& g = layer;
  const int64_t qx = CellOf(x);
  const int64_t qy = CellOf(y);
  auto look = [&](int64_t cx, int64_t cy) {
    ++result.nWork;
    const auto found = g.cells.find(CellKey(static_cast<int32_t>(cx), static_cast<int32_t>(cy)));
    if (found == g.cells.end()) return;
    for (const int32_t entry : found->second) {
      ++result.nWork;
      const cEntry& e = m_Entries[static_cast<size_t>(entry)];
      cCharaBase& chara = *e.lpChara;
      const int64_t distance =
          std::llabs(int64_t{chara.ScreenCentreX()} - x) + std::llabs(int64_t{chara.ScreenCentreY()} - y);
      // A candidate farther than the best, or equally near but filed later, is dropped before the
      // test runs.
      if (result.lpChara && (distance > result.nDistance || (distance == result.nDistance && e.nSerial > bestSerial)))
        continue;
      if (!test.Accepts(chara)) continue;
      result.lpChara = &chara;
      result.nDistance = distance;
      bestSerial = e.nSerial;
    }
  };
  // Rings of cells around the point's cell, from the first that reaches the filed cells to the one
  // that holds them all.
  const int64_t first = std::max({int64_t{0}, g.nMinX - qx, qx - g.nMaxX, g.nMinY - qy, qy - g.nMaxY});
  // Example: query cell (0,0) with a box of x -3..5 and y 2..4 gives first = 2 and last = 5.
  const int64_t last = std::max({qx - g.nMinX, g.nMaxX - qx, qy - g.nMinY, g.nMaxY - qy});
  constexpr int64_t kSide = kCellDots;
  for (int64_t r = first; r <= last; ++r) {
    const int64_t left = qx - r, right = qx + r, top = qy - r, bottom = qy + r;
    // A character outside the square of rings 0..r-1 (looked through, or holding no filed cell) is at
    // least this far on one axis: once the best is nearer, this ring and those further out hold none
    // as near. (An equally near one further out
    // may come first in the list: only a nearer one settles.)
    const int64_t beyondInner =
        std::min({x - (left + 1) * kSide + 1, right * kSide - x, y - (top + 1) * kSide + 1, bottom * kSide - y});
    // Example: x = 10 (cell 0) at r = 1 gives 11 on the left, since a character in cell -1 has x
    // <= -1, and 54 on the right, since x >= 64. At r = 0 the left term is at most 0, so ring 0
    // never breaks.
    if (result.lpChara && result.nDistance < beyondInner) break;
    const int64_t fromX = std::max<int64_t>(left, g.nMinX), toX = std::min<int64_t>(right, g.nMaxX);
    // The side columns leave out the corner rows, which the top and bottom rows cover. At r = 0
    // they are empty, and r > 0 keeps bottom from repeating top.
    const int64_t fromY = std::max<int64_t>(top + 1, g.nMinY), toY = std::min<int64_t>(bottom - 1, g.nMaxY);
    ++result.nWork;
    if (top >= g.nMinY && top <= g.nMaxY)
      for (int64_t cx = fromX; cx <= toX; ++cx) look(cx, top);
    if (r > 0 && bottom >= g.nMinY && bottom <= g.nMaxY)
      for (int64_t cx = fromX; cx <= toX; ++cx) look(cx, bottom);
    if (left >= g.nMinX && left <= g.nMaxX)
      for (int64_t cy = fromY; cy <= toY; ++cy) look(left, cy);
    if (r > 0 && right >= g.nMinX && right <= g.nMaxX)
      for (int64_t cy = fromY; cy <= toY; ++cy) look(right, cy);
    // Work is checked once per ring, so it can pass maxWork by up to one ring's cells and
    // characters.
    if (result.nWork > maxWork) return;
  }
}
