#pragma once
// Finding, among many rectangles, those that may meet a given one, without testing them all: each
// rectangle is filed under the 64-dot cells it covers (hashed into a table about twice as large as
// the count), and a question gathers the cells the given rectangle covers. Rectangles that are not
// finite, are turned inside out or cover many cells (damaged data, huge boxes) are kept aside and
// offered to every question; a question with such a rectangle is offered everything. The answer is
// a superset of the rectangles that meet the given one (edges inclusive, as IsOverlapRect), so the
// caller still tests each; it comes as ascending positions in the order the rectangles were filed,
// so that visiting it keeps that order. A position's rectangle may change after filing (Refile,
// Unfile, Append): it is then kept in a short loose list that every question looks through, until
// the caller files the list anew (WantsRebuild), so that a change costs in proportion to itself.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/numbers.h"

class cRectIndex {
 public:
  // The cells a question covers, worked out once for asking several indexes.
  struct cQuestion {
    int32_t nLeft = 0;
    int32_t nTop = 0;
    int32_t nRight = 0;
    int32_t nBottom = 0;
    bool bAll = true;  // offered everything
  };
  static cQuestion QuestionOf(const cDblRect& r);

  // Files the rectangles of a list, one position each (only those whose filed byte is set, when
  // given: the others are offered to no question). Small lists are not filed: every question is
  // offered all of them. Keeps its capacity, so that refiling a list of the same size allocates
  // nothing. Returns the cell entries filed (a rectangle covers up to 256 cells), 0 when not filed.
  size_t Build(const std::vector<cDblRect>& rects) { return Build(rects, nullptr); }
  size_t Build(const std::vector<cDblRect>& rects, const std::vector<uint8_t>* filed);
  // The same for a list of `filed.size()` positions (rects may be longer) of which only those whose
  // filed byte is set are filed, given as `places`, ascending: a list of which few are filed costs
  // in proportion to those few, besides a byte a position.
  size_t Build(const std::vector<cDblRect>& rects, const std::vector<uint8_t>& filed,
               const std::vector<uint32_t>& places);
  // Position i holds r from now on; Unfile: it is offered to no question; Append: a position after
  // the last (r null: offered to none). In an index that is not filed every position stays offered.
  void Refile(size_t i, const cDblRect& r);
  void Unfile(size_t i);
  void Append(const cDblRect* r);
  // The loose list has grown long, or a list not filed has grown past the size that is: questions
  // would be answered faster were the rectangles filed anew.
  bool WantsRebuild() const;
  // Positions (ascending, each once) of the filed rectangles that may meet r. Returns the work of
  // the look: the cells visited and the filed entries looked at there (every rectangle when all are
  // offered), at least the answer's size; a question over thousands of cells that finds nothing is
  // still thousands of steps, which a caller bounding its work counts.
  size_t Query(const cDblRect& r, std::vector<uint32_t>& out) const { return Query(QuestionOf(r), out); }
  size_t Query(const cQuestion& q, std::vector<uint32_t>& out) const;
  // Whether any filed rectangle that may meet r passes test (given its position), asked in no
  // particular order and only until one does: for a caller that needs one, not all. work gets the
  // work of the look, counted as Query counts it.
  template <class Test>
  bool Any(const cDblRect& r, Test test, size_t& work) const;
  size_t Size() const { return m_nCount; }

 private:
  using cCellSpan = cQuestion;
  // Where a position stands: under its cells, in the wide list, in the loose list (within its span,
  // or wide), or offered to none. A position that leaves the cells or a list stays in it, passed over.
  enum : uint8_t { kUnderCells, kWide, kLoose, kLooseWide, kNowhere };
  static bool SpanOf(const cDblRect& r, int32_t maxCells, cCellSpan& span);
  static bool Meets(const cCellSpan& s, const cCellSpan& span) {
    return s.nLeft <= span.nRight && s.nRight >= span.nLeft && s.nTop <= span.nBottom && s.nBottom >= span.nTop;
  }
  uint32_t BucketOf(int32_t cx, int32_t cy) const;
  // Build's parts: the table sized for the positions, emptied; the place of position i reckoned;
  // the positions under cells filed there (walked from the last back).
  bool StartFiling(size_t count);
  void Reckon(size_t i, const cDblRect& r);
  template <class Places>
  size_t FileUnderCells(const Places& places);
  // Hands visit the positions of the filed rectangles that may meet span (every one when all are
  // offered; one filed under several of the cells asked about more than once), in no particular
  // order, until it answers true; work gets the cells visited and the entries looked at there.
  template <class Visit>
  bool Walk(const cQuestion& span, Visit visit, size_t& work) const;

  size_t m_nCount = 0;
  bool m_bFiled = false;
  uint32_t m_nMask = 0;
  // Each bucket's entries are a chain through m_aEntries, positions ascending, and the bucket knows
  // their count. Only the buckets that hold entries (m_anTouched) are emptied for the next filing:
  // a list of which few are filed costs in proportion to those few, not to the table.
  static constexpr uint32_t kNoEntry = UINT32_MAX;
  struct cBucket {
    uint32_t nFirst = kNoEntry;
    uint32_t nCount = 0;
  };
  struct cEntry {
    uint32_t nPos;
    uint32_t nNext;
  };
  std::vector<cBucket> m_aBuckets;
  std::vector<uint32_t> m_anTouched;
  std::vector<cEntry> m_aEntries;
  std::vector<uint32_t> m_anWide;   // positions offered to every question
  std::vector<uint32_t> m_anLoose;  // positions refiled or appended since Build, each once
  std::vector<cCellSpan> m_aSpans;
  std::vector<uint8_t> m_anWhere;
  std::vector<uint8_t> m_abListedLoose;
};

template <class Visit>
bool cRectIndex::Walk(const cQuestion& span, Visit visit, size_t& work) const {
  work = 0;
  if (!m_bFiled || span.bAll) {
    for (size_t i = 0; i < m_nCount; ++i) {
      ++work;
      if (visit(static_cast<uint32_t>(i))) return true;
    }
    return false;
  }
  for (const uint32_t i : m_anWide) {
    ++work;
    if (m_anWhere[i] == kWide && visit(i)) return true;
  }
  for (const uint32_t i : m_anLoose) {
    ++work;
    const uint8_t where = m_anWhere[i];
    if ((where == kLooseWide || (where == kLoose && Meets(m_aSpans[i], span))) && visit(i)) return true;
  }
  for (int32_t cy = span.nTop; cy <= span.nBottom; ++cy)
    for (int32_t cx = span.nLeft; cx <= span.nRight; ++cx) {
      const cBucket& bucket = m_aBuckets[BucketOf(cx, cy)];
      work += 1 + bucket.nCount;
      for (uint32_t k = bucket.nFirst; k != kNoEntry; k = m_aEntries[k].nNext) {
        const uint32_t i = m_aEntries[k].nPos;
        // A bucket holds other cells too: only a rectangle whose cells the question's cross is met.
        if (m_anWhere[i] == kUnderCells && Meets(m_aSpans[i], span) && visit(i)) return true;
      }
    }
  return false;
}

template <class Test>
bool cRectIndex::Any(const cDblRect& r, Test test, size_t& work) const {
  return Walk(QuestionOf(r), test, work);
}
