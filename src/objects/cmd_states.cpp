/*
 * Keeps a flow's command states in doubling blocks: MakeNext appends a default state, making its
 * block whole when the block's first state is reached, and operator[] and IndexOf map between
 * indices and addresses through BlockOf and BlockStart. Reset drops every block, and copying
 * rebuilds the other's blocks and copies only its made states.
 */
#include "objects/cmd_states.h"

#include <algorithm>
#include <bit>

#include "core/containers.h"

cCmdStates& cCmdStates::operator=(const cCmdStates& other) {
  if (this == &other) return *this;
  m_nCount = other.m_nCount;
  m_nMade = other.m_nMade;
  m_aBlocks.clear();
  m_aBlocks.reserve(other.m_aBlocks.size());
  for (size_t b = 0; b < other.m_aBlocks.size(); ++b) {
    const int32_t size = BlockSize(static_cast<int32_t>(b));
    m_aBlocks.push_back(std::make_unique<cCmdState[]>(static_cast<size_t>(size)));
    // A block past the made states copies 0 states, and a partly made block only its made part, so
    // unmade states stay default.
    const int32_t made = std::clamp(m_nMade - BlockStart(static_cast<int32_t>(b)), 0, size);
    std::copy(other.m_aBlocks[b].get(), other.m_aBlocks[b].get() + made, m_aBlocks[b].get());
  }
  return *this;
}

void cCmdStates::Reset(int32_t count) {
  m_aBlocks.clear();
  m_nCount = std::max(count, 0);
  m_nMade = 0;
}

int32_t cCmdStates::BlockOf(int32_t i) {
  // With kFirstBlock 4, index 3 gives bit_width(1) - 1 = 0, index 4 gives bit_width(2) - 1 = 1,
  // and index 12 gives bit_width(4) - 1 = 2, which is where BlockStart(2) = 4 x 3 begins.
  return static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(i / kFirstBlock + 1))) - 1;
}

int32_t cCmdStates::BlockSize(int32_t b) const {
  const int64_t start = BlockStart(b);
  // For a count of 10, block 1 starts at 4 and holds min(8, 6) = 6 states.
  return static_cast<int32_t>(std::min<int64_t>(int64_t{kFirstBlock} << b, m_nCount - start));
}

cCmdState& cCmdStates::operator[](int32_t i) {
  // A bad index is reported and answered with the placeholder, so callers never index a block that
  // does not exist.
  if (i < 0 || i >= m_nMade) {
    ReportRangeError('V', i, m_nMade, static_cast<int32_t>(sizeof(cCmdState)));
    return PlaceholderOf<cCmdState>();
  }
  const int32_t b = BlockOf(i);
  return m_aBlocks[static_cast<size_t>(b)][static_cast<size_t>(i - BlockStart(b))];
}

int64_t cCmdStates::BytesToReach(int32_t i) const {
  int64_t states = 0;
  // The loop begins at the first block not yet held, so an index inside the held blocks costs 0,
  // and an index past the count is clamped to the last command.
  for (int32_t b = static_cast<int32_t>(m_aBlocks.size()); b <= BlockOf(std::min(i, m_nCount - 1)); ++b)
    states += BlockSize(b);
  return states * static_cast<int64_t>(sizeof(cCmdState));
}

cCmdState& cCmdStates::MakeNext() {
  if (m_nMade >= m_nCount) {
    ReportRangeError('V', m_nMade, m_nCount, static_cast<int32_t>(sizeof(cCmdState)));
    return PlaceholderOf<cCmdState>();
  }
  const int32_t b = BlockOf(m_nMade);
  // States are made in order, so only the block of the state being made can be missing, and it is
  // always the next one.
  if (static_cast<size_t>(b) >= m_aBlocks.size())
    m_aBlocks.push_back(std::make_unique<cCmdState[]>(static_cast<size_t>(BlockSize(b))));
  cCmdState& state = m_aBlocks[static_cast<size_t>(b)][static_cast<size_t>(m_nMade - BlockStart(b))];
  state = cCmdState();
  ++m_nMade;
  return state;
}

int64_t cCmdStates::HeldBytes() const {
  int64_t states = 0;
  for (size_t b = 0; b < m_aBlocks.size(); ++b) states += BlockSize(static_cast<int32_t>(b));
  return states * static_cast<int64_t>(sizeof(cCmdState));
}

int32_t cCmdStates::IndexOf(const cCmdState& state) const {
  for (size_t b = 0; b < m_aBlocks.size(); ++b) {
    const cCmdState* block = m_aBlocks[b].get();
    const int32_t start = BlockStart(static_cast<int32_t>(b));
    const int32_t made = std::clamp(m_nMade - start, 0, BlockSize(static_cast<int32_t>(b)));
    // Only the made part of each block is matched, so an address of an unmade slot gives -1.
    if (&state >= block && &state < block + made) return start + static_cast<int32_t>(&state - block);
  }
  return -1;
}
