#include "stage/acting_charas.h"

#include "objects/play_objects.h"
#include "stage/block_charas.h"

namespace {
// The position vectors of the openings, by nesting depth; they keep their capacity, so that a
// sub-step allocates nothing once they have grown to the stage. Per thread.
struct cActingPool {
  std::list<cActingCharas::cSides> sides;  // list: sides in use never move
  size_t nDepth = 0;
};
thread_local cActingPool t_Pool;

cActingCharas::cSides& OpenSides() {
  auto it = t_Pool.sides.begin();
  for (size_t i = 0; i < t_Pool.nDepth && it != t_Pool.sides.end(); ++i) ++it;
  if (it == t_Pool.sides.end()) it = t_Pool.sides.emplace(t_Pool.sides.end());
  ++t_Pool.nDepth;
  it->aBlockCharas.clear();
  it->aOthers.clear();
  return *it;
}
}  // namespace

cActingCharas::cActingCharas() : m_lpSides(&OpenSides()) {}

cActingCharas::~cActingCharas() { --t_Pool.nDepth; }

void cActingCharas::Add(Pos pos, bool blockChara) {
  (blockChara ? m_lpSides->aBlockCharas : m_lpSides->aOthers).push_back(pos);
}

void cActingCharas::Taken() {
  m_bTaken = true;
  m_nChanges = CharaListChanges();
  m_nListSize = g_CharaList.size();
}

bool cActingCharas::StillValid() const {
  // The size as well, for a list changed without the notice.
  return m_bTaken && CharaListChanges() == m_nChanges && g_CharaList.size() == m_nListSize;
}

cActingCharas::Pos cActingCharas::First(eSide side) {
  m_nNext = 0;
  if (!StillValid()) return g_CharaList.begin();
  const std::vector<Pos>& positions = PositionsOf(side);
  return m_nNext < positions.size() ? positions[m_nNext++] : g_CharaList.end();
}

cActingCharas::Pos cActingCharas::Next(eSide side, Pos moved) {
  if (!StillValid()) {
    // Taken positions may name removed characters now: on from where the pass stands.
    m_bTaken = false;
    return moved;
  }
  const std::vector<Pos>& positions = PositionsOf(side);
  return m_nNext < positions.size() ? positions[m_nNext++] : g_CharaList.end();
}
