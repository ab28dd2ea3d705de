#include "objects/cmd_state_spares.h"

#include <utility>

#include "objects/chara_base.h"
#include "objects/play_objects.h"

namespace {

int64_t StorageBytes(const std::vector<cCmdState>& states) {
  return static_cast<int64_t>(states.capacity() * sizeof(cCmdState));
}

}  // namespace

void cCmdStateSpares::Keep(std::vector<cCmdState>& states) {
  if (states.capacity() < kLeastStates || m_aSpares.size() >= kMostSpares) return;
  const int64_t bytes = StorageBytes(states);
  if (m_nBytes + bytes > kMostBytes) return;
  states.clear();
  m_aSpares.push_back(std::move(states));
  states = std::vector<cCmdState>();
  m_nBytes += bytes;
}

void cCmdStateSpares::Take(std::vector<cCmdState>& states, size_t count) {
  if (states.capacity() >= count || count < kLeastStates) return;
  // The smallest spare that holds them, so that a larger one stays for a larger flow.
  size_t best = m_aSpares.size();
  for (size_t i = 0; i < m_aSpares.size(); ++i) {
    const size_t capacity = m_aSpares[i].capacity();
    if (capacity >= count && (best == m_aSpares.size() || capacity < m_aSpares[best].capacity())) best = i;
  }
  if (best == m_aSpares.size()) return;
  m_nBytes -= StorageBytes(m_aSpares[best]);
  states.clear();
  states.swap(m_aSpares[best]);
  m_aSpares.erase(m_aSpares.begin() + static_cast<std::ptrdiff_t>(best));
}

void cCmdStateSpares::Clear() {
  m_aSpares.clear();
  m_nBytes = 0;
}

void KeepCmdStatesOf(cCharaBase& chara) {
  for (cFlowState& flow : chara.m_aFlowStates) g_PlayObjects.m_CmdStateSpares.Keep(flow.m_aCmdStates);
}
