#include "stage/rect_index.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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

bool cRectIndex::StartFiling(size_t count) {
  m_nCount = count;
  m_bFiled = m_nCount > kFiledFrom;
  m_anLoose.clear();
  if (!m_bFiled) return false;
  uint32_t buckets = 64;
  while (buckets < 2 * m_nCount) buckets *= 2;
  m_nMask = buckets - 1;
  if (m_aBuckets.size() != buckets) {
    m_aBuckets.assign(buckets, cBucket());
  } else {
    for (const uint32_t b : m_anTouched) m_aBuckets[b] = cBucket();
  }
  m_anTouched.clear();
  m_aEntries.clear();
  m_anWide.clear();
  m_aSpans.resize(m_nCount);
  m_anWhere.resize(m_nCount);
  m_abListedLoose.assign(m_nCount, 0);
  return true;
}

void cRectIndex::Reckon(size_t i, const cDblRect& r) {
  cCellSpan& span = m_aSpans[i];
  m_anWhere[i] = SpanOf(r, kMaxFiledCells, span) ? kUnderCells : kWide;
  if (m_anWhere[i] == kWide) m_anWide.push_back(static_cast<uint32_t>(i));
}

// Each entry is put at the head of its bucket's chain, the positions walked from the last back:
// each bucket's positions come out ascending.
template <class Places>
size_t cRectIndex::FileUnderCells(const Places& places) {
  using std::rbegin;
  using std::rend;
  for (auto it = rbegin(places); it != rend(places); ++it) {
    const size_t i = *it;
    if (i >= m_nCount || m_anWhere[i] != kUnderCells) continue;
    const cCellSpan& span = m_aSpans[i];
    for (int32_t cy = span.nBottom; cy >= span.nTop; --cy)
      for (int32_t cx = span.nRight; cx >= span.nLeft; --cx) {
        const uint32_t b = BucketOf(cx, cy);
        cBucket& bucket = m_aBuckets[b];
        if (bucket.nCount == 0) m_anTouched.push_back(b);
        m_aEntries.push_back({static_cast<uint32_t>(i), bucket.nFirst});
        bucket.nFirst = static_cast<uint32_t>(m_aEntries.size() - 1);
        ++bucket.nCount;
      }
  }
  return m_aEntries.size();
}

namespace {

// The positions 0 .. count-1, walked backwards as a list of places.
struct cAllPlaces {
  size_t count;
  struct cBackwards {
    size_t i;
    size_t operator*() const { return i - 1; }
    cBackwards& operator++() {
      --i;
      return *this;
    }
    bool operator!=(const cBackwards& other) const { return i != other.i; }
  };
  friend cBackwards rbegin(const cAllPlaces& all) { return {all.count}; }
  friend cBackwards rend(const cAllPlaces&) { return {0}; }
};

}  // namespace

size_t cRectIndex::Build(const std::vector<cDblRect>& rects, const std::vector<uint8_t>* filed) {
  if (!StartFiling(rects.size())) return 0;
  for (size_t i = 0; i < m_nCount; ++i) {
    if (filed && (*filed)[i] == 0) {
      m_anWhere[i] = kNowhere;
      continue;
    }
    Reckon(i, rects[i]);
  }
  return FileUnderCells(cAllPlaces{m_nCount});
}

size_t cRectIndex::Build(const std::vector<cDblRect>& rects, const std::vector<uint8_t>& filed,
                         const std::vector<uint32_t>& places) {
  if (!StartFiling(filed.size())) return 0;
  std::fill(m_anWhere.begin(), m_anWhere.end(), kNowhere);
  for (const uint32_t i : places)
    if (i < m_nCount && filed[i]) Reckon(i, rects[i]);
  return FileUnderCells(places);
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
