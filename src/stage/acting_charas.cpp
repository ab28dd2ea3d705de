#include "stage/acting_charas.h"

#include "objects/play_objects.h"
#include "stage/block_charas.h"

namespace {
// The position vectors of the openings, by nesting depth; they keep their capacity, so that a
// sub-step allocates nothing once they have grown to the stage. Per thread.
struct cActingPool {
  std::list<std::vector<cActingCharas::Pos>> vectors;  // list: a vector in use never moves
  size_t nDepth = 0;
};
thread_local cActingPool t_Pool;

std::vector<cActingCharas::Pos>& OpenVector() {
  auto it = t_Pool.vectors.begin();
  for (size_t i = 0; i < t_Pool.nDepth && it != t_Pool.vectors.end(); ++i) ++it;
  if (it == t_Pool.vectors.end()) it = t_Pool.vectors.emplace(t_Pool.vectors.end());
  ++t_Pool.nDepth;
  it->clear();
  return *it;
}
}  // namespace

cActingCharas::cActingCharas() : m_lpPositions(&OpenVector()) {}

cActingCharas::~cActingCharas() { --t_Pool.nDepth; }

void cActingCharas::Add(Pos pos) { m_lpPositions->push_back(pos); }

void cActingCharas::Taken() {
  m_bTaken = true;
  m_nChanges = CharaListChanges();
  m_nListSize = g_CharaList.size();
}

bool cActingCharas::StillValid() const {
  // The size as well, for a list changed without the notice.
  return m_bTaken && CharaListChanges() == m_nChanges && g_CharaList.size() == m_nListSize;
}

cActingCharas::Pos cActingCharas::First() {
  m_nNext = 0;
  if (!StillValid()) return g_CharaList.begin();
  return m_nNext < m_lpPositions->size() ? (*m_lpPositions)[m_nNext++] : g_CharaList.end();
}

cActingCharas::Pos cActingCharas::Next(Pos moved) {
  if (!StillValid()) {
    // Taken positions may name removed characters now: on from where the pass stands.
    m_bTaken = false;
    return moved;
  }
  return m_nNext < m_lpPositions->size() ? (*m_lpPositions)[m_nNext++] : g_CharaList.end();
}
