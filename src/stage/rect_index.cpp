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
// The loose list is filed anew past this many positions and a sixteenth of the list: every
// question looks through it.
constexpr size_t kLooseFiledFrom = 32;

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

size_t cRectIndex::Build(const std::vector<cDblRect>& rects, const std::vector<uint8_t>* filed) {
  m_nCount = rects.size();
  m_bFiled = m_nCount > kFiledFrom;
  m_anLoose.clear();
  if (!m_bFiled) return 0;
  uint32_t buckets = 64;
  while (buckets < 2 * m_nCount) buckets *= 2;
  m_nMask = buckets - 1;
  m_anStart.assign(buckets + 1, 0);
  m_anWide.clear();
  m_aSpans.resize(m_nCount);
  m_anWhere.resize(m_nCount);
  m_abListedLoose.assign(m_nCount, 0);
  // Counted first, then filed: each bucket's positions come out ascending.
  for (size_t i = 0; i < m_nCount; ++i) {
    cCellSpan& span = m_aSpans[i];
    if (filed && (*filed)[i] == 0) {
      m_anWhere[i] = kNowhere;
      continue;
    }
    m_anWhere[i] = SpanOf(rects[i], kMaxFiledCells, span) ? kUnderCells : kWide;
    if (m_anWhere[i] == kWide) {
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
    if (m_anWhere[i] != kUnderCells) continue;
    const cCellSpan& span = m_aSpans[i];
    for (int32_t cy = span.nTop; cy <= span.nBottom; ++cy)
      for (int32_t cx = span.nLeft; cx <= span.nRight; ++cx)
        m_anItems[fill[BucketOf(cx, cy)]++] = static_cast<uint32_t>(i);
  }
  for (uint32_t b = buckets; b > 0; --b) m_anStart[b] = m_anStart[b - 1];
  m_anStart[0] = 0;
  return m_anItems.size();
}

void cRectIndex::Refile(size_t i, const cDblRect& r) {
  if (!m_bFiled || i >= m_nCount) return;
  cCellSpan span;
  const bool narrow = SpanOf(r, kMaxFiledCells, span);
  const uint8_t where = m_anWhere[i];
  const cCellSpan& was = m_aSpans[i];
  // Under the same cells, or wide as before: filed as it stands.
  if (where == kUnderCells && narrow && span.nLeft == was.nLeft && span.nTop == was.nTop && span.nRight == was.nRight &&
      span.nBottom == was.nBottom)
    return;
  if (where == kWide && !narrow) return;
  m_aSpans[i] = span;
  m_anWhere[i] = narrow ? kLoose : kLooseWide;
  if (!m_abListedLoose[i]) {
    m_abListedLoose[i] = 1;
    m_anLoose.push_back(static_cast<uint32_t>(i));
  }
}

void cRectIndex::Unfile(size_t i) {
  if (m_bFiled && i < m_nCount) m_anWhere[i] = kNowhere;
}

void cRectIndex::Append(const cDblRect* r) {
  const size_t i = m_nCount++;
  if (!m_bFiled) return;
  m_aSpans.resize(m_nCount);
  m_anWhere.resize(m_nCount, kNowhere);
  m_abListedLoose.resize(m_nCount, 0);
  if (r) Refile(i, *r);
}

bool cRectIndex::WantsRebuild() const {
  if (!m_bFiled) return m_nCount > 2 * kFiledFrom;
  return m_anLoose.size() > kLooseFiledFrom + m_nCount / 16;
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
