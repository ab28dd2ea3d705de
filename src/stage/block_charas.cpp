// Block characters as obstacles: candidates, overlaps and the riding, embedding and place queries.
#include "stage/block_charas.h"

#include <algorithm>
#include <cstdint>

#include "objects/chara.h"
#include "objects/play_objects.h"
#include "stage/contact_rules.h"
#include "stage/full_scans.h"
#include "stage/map_sampling.h"

namespace {

// Height of the strip under a rider's feet in which its ride still counts.
constexpr double kRideStrip = 5.0;

cDblRect StripUnderFeet(const cCharaBase& chara) {
  return {chara.m_dX, chara.m_dY2, chara.m_dX2, chara.m_dY2 + kRideStrip};
}

// What an open pass keeps of g_CharaList: its block characters in list order, and every character
// by object number (the list order breaking ties, so the first of a number comes first). Per thread;
// the vectors keep their capacity, so a pass allocates nothing once they have grown to the stage.
struct cNumbered {
  int32_t nNumber = 0;
  uint32_t nOrder = 0;
  cChara* lpChara = nullptr;
};

struct cBlockCharaCache {
  int nPasses = 0;
  uint64_t nChanges = 0;  // characters that joined or left g_CharaList, counted as noted
  bool bBlocksKept = false;
  bool bNumbersKept = false;
  std::vector<cChara*> apBlocks;
  std::vector<cNumbered> aNumbers;
};
thread_local cBlockCharaCache t_Cache;

void GatherBlockCharas(cCharaList& list, std::vector<cChara*>& out) {
  out.clear();
  for (cChara& q : list)
    if (q.m_Type.m_bBlockChara) out.push_back(&q);
}

bool Contains(const cDblRect& r, double x, double y) {
  return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

// The corner points the embedding test asks about, in the order top-left, top-right, bottom-left,
// bottom-right.
void CornerPoints(const cDblRect& r, bool legacy, double (&x)[4], double (&y)[4]) {
  const double right = legacy ? r.right : r.right - 1;
  const double bottom = r.bottom - 1;
  x[0] = r.left;
  y[0] = r.top;
  x[1] = right;
  y[1] = r.top;
  x[2] = r.left;
  y[2] = bottom;
  x[3] = right;
  y[3] = bottom;
}

void DropKept() {
  t_Cache.bBlocksKept = false;
  t_Cache.bNumbersKept = false;
}

}  // namespace

cOverlapWidths OverlapWidthsOf(const cDblRect& a, const cDblRect& b) {
  if (!IsOverlapRect(a, b)) return {};
  cOverlapWidths w;
  w.dX = b.left > a.left ? a.right - b.left + 1 : b.right - a.left + 1;
  w.dY = b.top > a.top ? a.bottom - b.top + 1 : b.bottom - a.top + 1;
  return w;
}

cChara* FindCharaByNumber(cCharaList& list, int number) {
  if (t_Cache.nPasses == 0 || &list != &g_CharaList || FullScans()) {
    for (cChara& q : list)
      if (q.m_nNumber == number) return &q;
    return nullptr;
  }
  std::vector<cNumbered>& numbers = t_Cache.aNumbers;
  if (!t_Cache.bNumbersKept) {
    numbers.clear();
    uint32_t order = 0;
    for (cChara& q : list) numbers.push_back({q.m_nNumber, order++, &q});
    std::sort(numbers.begin(), numbers.end(), [](const cNumbered& a, const cNumbered& b) {
      return a.nNumber != b.nNumber ? a.nNumber < b.nNumber : a.nOrder < b.nOrder;
    });
    t_Cache.bNumbersKept = true;
  }
  auto it = std::lower_bound(numbers.begin(), numbers.end(), number,
                             [](const cNumbered& entry, int n) { return entry.nNumber < n; });
  return it != numbers.end() && it->nNumber == number ? it->lpChara : nullptr;
}

const std::vector<cChara*>& BlockCharasOf(cCharaList& list) {
  if (t_Cache.nPasses == 0 || &list != &g_CharaList || FullScans()) {
    // Gathered anew into a vector of its own, so that the kept one stays as it is.
    thread_local std::vector<cChara*> t_Loose;
    GatherBlockCharas(list, t_Loose);
    return t_Loose;
  }
  if (!t_Cache.bBlocksKept) {
    GatherBlockCharas(list, t_Cache.apBlocks);
    t_Cache.bBlocksKept = true;
  }
  return t_Cache.apBlocks;
}

cBlockCharaPass::cBlockCharaPass() {
  if (t_Cache.nPasses++ == 0) DropKept();
}

cBlockCharaPass::~cBlockCharaPass() {
  if (--t_Cache.nPasses == 0) DropKept();
}

cBlockCharaGathering::cBlockCharaGathering() : m_Blocks(t_Cache.apBlocks) {
  t_Cache.bBlocksKept = false;
  m_Blocks.clear();
}

void cBlockCharaGathering::Done() { t_Cache.bBlocksKept = t_Cache.nPasses > 0 && !FullScans(); }

void NoteCharaListChanged() {
  ++t_Cache.nChanges;
  g_PlayObjects.m_CharaListGrowth.Reshaped();
  DropKept();
}

void NoteCharaLeavingList(const cChara& chara) {
  ++t_Cache.nChanges;
  DropKept();
  g_PlayObjects.m_CharaListGrowth.Leaving(chara, g_CharaList.size());
}

uint64_t CharaListChanges() { return t_Cache.nChanges; }

void NoteCharaJoinedOrLeaving(const cChara& chara) {
  ++t_Cache.nChanges;
  g_PlayObjects.m_CharaListGrowth.EndChanged(g_CharaList.size());
  if (chara.m_Type.m_bBlockChara) t_Cache.bBlocksKept = false;
  t_Cache.bNumbersKept = false;
}

bool OverlapsBlockChara(const cCharaBase& chara, cCharaList& list) {
  return OverlapsBlockCharaExcept(RectOf(chara), chara.m_nNumber, chara.m_nNumber, list);
}

bool OverlapsBlockCharaExcept(const cDblRect& rect, int ownNumber, int exceptNumber, cCharaList& list) {
  for (const cChara* q : BlockCharasOf(list))
    if (IsOverlapRect(rect, RectOf(*q)) && IsBlockCharaFor(*q, ownNumber) && q->m_nNumber != exceptNumber) return true;
  return false;
}

bool IsStillOnRiddenChara(const cCharaBase& chara, cCharaList& list) {
  const cDblRect strip = StripUnderFeet(chara);
  for (const cChara* q : BlockCharasOf(list))
    if (IsOverlapRect(strip, RectOf(*q)) && IsBlockCharaFor(*q, chara.m_nNumber) && q->m_nNumber == chara.m_nRiddenId)
      return true;
  return false;
}

cChara* FindBlockCharaUnderFeet(const cCharaBase& chara, cCharaList& list) {
  const cDblRect strip = StripUnderFeet(chara);
  for (cChara* q : BlockCharasOf(list))
    if (IsOverlapRect(strip, RectOf(*q)) && IsBlockCharaFor(*q, chara.m_nNumber)) return q;
  return nullptr;
}

bool IsEmbeddedInBlockCharas(const cCharaBase& chara, const cDblRect& start, cCharaList& list) {
  const bool legacy = LegacyContactRule();
  double nowX[4], nowY[4], startX[4], startY[4];
  CornerPoints(RectOf(chara), legacy, nowX, nowY);
  CornerPoints(start, legacy, startX, startY);
  const std::vector<cChara*>& blocks = BlockCharasOf(list);
  for (int corner = 0; corner < 4; ++corner) {
    bool covered = false;
    for (const cChara* q : blocks) {
      const cDblRect r = RectOf(*q);
      if ((Contains(r, nowX[corner], nowY[corner]) || Contains(r, startX[corner], startY[corner])) &&
          IsBlockCharaFor(*q, chara.m_nNumber)) {
        covered = true;
        break;
      }
    }
    if (!covered) return false;
  }
  return true;
}

bool IsCharaPlaceTaken(cCharaBase& chara) {
  if (FliesThroughBlocks(chara)) return false;
  const int cell =
      FindCornerContactCell(chara.m_nCellX, chara.m_nCellY, chara.m_nCellX2, chara.m_nCellY2, chara.m_nKind);
  return CellContact(cell, chara.m_nKind) != 0 || OverlapsBlockChara(chara, g_CharaList);
}
