#include "stage/rect_index.h"

#include <algorithm>
#include <cmath>

namespace {

// A cell is 64 dots: a place times 1/64 (exact, a power of two) floored.
constexpr double kPerCell = 1.0 / 64.0;
// Cells are counted within +-2^24 of the origin: farther places share the outermost cells, which
// keeps the cell of a place growing with it (so meeting rectangles still share a cell).
constexpr double kCellLimit = 16777216.0;
// Lists up to this size are offered whole.
constexpr size_t kFiledFrom = 64;
// A rectangle covering more cells than this on either axis is kept aside.
constexpr int32_t kMaxFiledCells = 16;
// A question covering more cells than this on either axis is offered everything.
constexpr int32_t kMaxAskedCells = 64;

// floor(v / 64) kept within the limits; v is finite.
int32_t CellOf(double v) {
  const double c = std::clamp(v * kPerCell, -kCellLimit, kCellLimit);
  const auto whole = static_cast<int32_t>(c);  // toward zero
  return whole > c ? whole - 1 : whole;
}

}  // namespace

bool cRectIndex::SpanOf(const cDblRect& r, int32_t maxCells, cCellSpan& span) {
  if (!std::isfinite(r.left) || !std::isfinite(r.top) || !std::isfinite(r.right) || !std::isfinite(r.bottom))
    return false;
  if (r.left > r.right || r.top > r.bottom) return false;
  span.nLeft = CellOf(r.left);
  span.nTop = CellOf(r.top);
  span.nRight = CellOf(r.right);
  span.nBottom = CellOf(r.bottom);
  return span.nRight - span.nLeft < maxCells && span.nBottom - span.nTop < maxCells;
}

uint32_t cRectIndex::BucketOf(int32_t cx, int32_t cy) const {
  const uint32_t h = static_cast<uint32_t>(cx) * 0x9E3779B1u ^ static_cast<uint32_t>(cy) * 0x85EBCA77u;
  return (h ^ (h >> 15)) & m_nMask;
}

size_t cRectIndex::Build(const std::vector<cDblRect>& rects) {
  m_nCount = rects.size();
  m_bFiled = m_nCount > kFiledFrom;
  if (!m_bFiled) return 0;
  uint32_t buckets = 64;
  while (buckets < 2 * m_nCount) buckets *= 2;
  m_nMask = buckets - 1;
  m_anStart.assign(buckets + 1, 0);
  m_anWide.clear();
  m_aSpans.resize(m_nCount);
  m_abWide.resize(m_nCount);
  // Counted first, then filed: each bucket's positions come out ascending.
  for (size_t i = 0; i < m_nCount; ++i) {
    cCellSpan& span = m_aSpans[i];
    m_abWide[i] = !SpanOf(rects[i], kMaxFiledCells, span);
    if (m_abWide[i]) {
      m_anWide.push_back(static_cast<uint32_t>(i));
      continue;
    }
    for (int32_t cy = span.nTop; cy <= span.nBottom; ++cy)
      for (int32_t cx = span.nLeft; cx <= span.nRight; ++cx) ++m_anStart[BucketOf(cx, cy) + 1];
  }
  for (uint32_t b = 0; b < buckets; ++b) m_anStart[b + 1] += m_anStart[b];
  m_anItems.resize(m_anStart[buckets]);
  std::vector<uint32_t>& fill = m_anStart;  // advanced while filing, then moved back
  for (size_t i = 0; i < m_nCount; ++i) {
    if (m_abWide[i]) continue;
    const cCellSpan& span = m_aSpans[i];
    for (int32_t cy = span.nTop; cy <= span.nBottom; ++cy)
      for (int32_t cx = span.nLeft; cx <= span.nRight; ++cx)
        m_anItems[fill[BucketOf(cx, cy)]++] = static_cast<uint32_t>(i);
  }
  for (uint32_t b = buckets; b > 0; --b) m_anStart[b] = m_anStart[b - 1];
  m_anStart[0] = 0;
  return m_anItems.size();
}

cRectIndex::cQuestion cRectIndex::QuestionOf(const cDblRect& r) {
  cQuestion q;
  q.bAll = !SpanOf(r, kMaxAskedCells, q);
  return q;
}

size_t cRectIndex::Query(const cQuestion& span, std::vector<uint32_t>& out) const {
  out.clear();
  size_t work = 0;
  Walk(
      span,
      [&out](uint32_t i) {
        out.push_back(i);
        return false;
      },
      work);
  // Offered all, they came in order and once each.
  if (!m_bFiled || span.bAll || out.size() < 2) return work;
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return work;
}
