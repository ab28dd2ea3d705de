#include "objects/cmd_state_spares.h"

#include <utility>

#include "objects/chara_base.h"
#include "objects/play_objects.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

int64_t StorageBytes(const std::vector<cCmdState>& states) {
  return static_cast<int64_t>(states.capacity() * sizeof(cCmdState));
}

// A spare's storage is nobody's while it is kept: under AddressSanitizer a state read through a
// pointer kept from the character that left is reported, as it was when the storage was freed.
void MarkUnused([[maybe_unused]] std::vector<cCmdState>& states, [[maybe_unused]] bool unused) {
#if defined(__SANITIZE_ADDRESS__)
  const size_t bytes = states.capacity() * sizeof(cCmdState);
  if (unused)
    ASAN_POISON_MEMORY_REGION(states.data(), bytes);
  else
    ASAN_UNPOISON_MEMORY_REGION(states.data(), bytes);
#endif
}

}  // namespace

cCmdStateSpares::~cCmdStateSpares() {
  for (std::vector<cCmdState>& spare : m_aSpares) MarkUnused(spare, false);
}

void cCmdStateSpares::Keep(std::vector<cCmdState>& states) {
  const int64_t bytes = StorageBytes(states);
  if (states.capacity() < kLeastStates || bytes > kMostBytes) return;
  while (!m_aSpares.empty() && (m_aSpares.size() >= kMostSpares || m_nBytes + bytes > kMostBytes)) DropOldest();
  states.clear();
  m_aSpares.push_back(std::move(states));
  states = std::vector<cCmdState>();
  MarkUnused(m_aSpares.back(), true);
  m_nBytes += bytes;
}

void cCmdStateSpares::Take(std::vector<cCmdState>& states, size_t count) {
  if (states.capacity() >= count || count < kLeastStates) return;
  // The newest that fits: a character made again usually has the count of the one that left.
  for (size_t i = m_aSpares.size(); i-- > 0;) {
    std::vector<cCmdState>& spare = m_aSpares[i];
    const size_t capacity = spare.capacity();
    if (capacity < count || capacity > count + count / kSlack) continue;
    m_nBytes -= StorageBytes(spare);
    MarkUnused(spare, false);
    states.clear();
    states.swap(spare);
    m_aSpares.erase(m_aSpares.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void cCmdStateSpares::DropOldest() {
  m_nBytes -= StorageBytes(m_aSpares.front());
  MarkUnused(m_aSpares.front(), false);
  m_aSpares.erase(m_aSpares.begin());
}

void KeepCmdStatesOf(cCharaBase& chara) {
  for (cFlowState& flow : chara.m_aFlowStates) g_PlayObjects.m_CmdStateSpares.Keep(flow.m_aCmdStates);
}
