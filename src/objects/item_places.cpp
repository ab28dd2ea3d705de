#include "objects/item_places.h"

#include <cmath>

#include "objects/item.h"

namespace {
constexpr double kItemCellDots = 64;
// An item is filed under at most this many cells; a wider one is met by every box.
constexpr int64_t kMostCellsOfAnItem = 16;
// A box over more cells than this is not looked up cell by cell: the caller walks every item.
constexpr int64_t kMostCellsOfABox = 4096;
// Take mode 1: taken on every new touch.
constexpr int kTakeEachTouch = 1;
}  // namespace

bool cItemPlaces::CellsOf(const cDblRect& rect, int64_t most, cCells& cells) {
  // The item pass meets an item and a box when each starts no later than the other ends, on both
  // axes: a rectangle turned inside out (its end before its start) still meets some. Two that meet
  // share a cell of their spans from the lower edge to the higher, whichever way round each lies.
  const double left = std::floor(std::fmin(rect.left, rect.right) / kItemCellDots);
  const double right = std::floor(std::fmax(rect.left, rect.right) / kItemCellDots);
  const double top = std::floor(std::fmin(rect.top, rect.bottom) / kItemCellDots);
  const double bottom = std::floor(std::fmax(rect.top, rect.bottom) / kItemCellDots);
  // A NaN or far edge is not looked up cell by cell (fmin and fmax pass over one NaN: checked here).
  constexpr double kFar = 1e12;
  const bool finite = std::fabs(rect.left) <= kFar && std::fabs(rect.right) <= kFar && std::fabs(rect.top) <= kFar &&
                      std::fabs(rect.bottom) <= kFar;
  if (!finite) return false;
  if ((right - left + 1) * (bottom - top + 1) > static_cast<double>(most)) return false;
  cells = cCells{static_cast<int64_t>(left), static_cast<int64_t>(top), static_cast<int64_t>(right),
                 static_cast<int64_t>(bottom)};
  return true;
}

uint64_t cItemPlaces::Key(int64_t column, int64_t row) {
  return (static_cast<uint64_t>(column) << 32) ^ static_cast<uint32_t>(row);
}

bool cItemPlaces::TakenOnEachTouch(const cItem& item) { return item.m_Type.m_nTakeMode == kTakeEachTouch; }

void cItemPlaces::Add(uint32_t slot, const cItem& item) {
  if (TakenOnEachTouch(item)) m_TakenOnEachTouch.emplace(item.m_nNumber, slot);
  const cDblRect rect{item.m_dX, item.m_dY, item.m_dX2, item.m_dY2};
  cCells cells;
  if (!CellsOf(rect, kMostCellsOfAnItem, cells)) {
    m_Wide.push_back(slot);
    return;
  }
  for (int64_t row = cells.top; row <= cells.bottom; ++row)
    for (int64_t column = cells.left; column <= cells.right; ++column) m_Cells[Key(column, row)].push_back(slot);
}

void cItemPlaces::clear() {
  m_Cells.clear();
  m_Wide.clear();
  m_TakenOnEachTouch.clear();
}

bool cItemPlaces::AppendNear(const cDblRect& box, std::vector<uint32_t>& slots) const {
  cCells cells;
  if (!CellsOf(box, kMostCellsOfABox, cells)) return false;
  slots.insert(slots.end(), m_Wide.begin(), m_Wide.end());
  for (int64_t row = cells.top; row <= cells.bottom; ++row)
    for (int64_t column = cells.left; column <= cells.right; ++column) {
      const auto found = m_Cells.find(Key(column, row));
      if (found != m_Cells.end()) slots.insert(slots.end(), found->second.begin(), found->second.end());
    }
  return true;
}

void cItemPlaces::AppendNumbered(int32_t number, std::vector<uint32_t>& slots) const {
  const auto [first, last] = m_TakenOnEachTouch.equal_range(number);
  for (auto it = first; it != last; ++it) slots.push_back(it->second);
}
