/*
 * Keeps the links in a vector in the order made, and marks an entry taken out of the middle as a
 * gap with no character rather than shifting the rest. Find and AddOnce first call IndexWhenLong,
 * which builds a hash index of positions once 32 links are held. Appending an equal link twice
 * sets m_bRepeats, which drops the index and makes RemoveAll filter the whole vector. A copy or
 * copy assignment starts with no index, and a move leaves its source cleared.
 */
#include "objects/chara_link_list.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "objects/heap_bytes.h"

namespace {

// Links a list holds before it keeps an index: a search through this many is as quick as a look-up.
constexpr size_t kIndexedFrom = 32;

}  // namespace

size_t cCharaLinkList::cLinkHash::operator()(const cCharaLink& link) const noexcept {
  // The slot, from 0 to 4, is shifted so that the same character in different slots hashes to
  // different buckets.
  return std::hash<const void*>{}(link.lpChara) ^ (static_cast<size_t>(static_cast<uint32_t>(link.nSlot)) << 3);
}

cCharaLinkList::cCharaLinkList(std::initializer_list<cCharaLink> links) {
  for (const cCharaLink& link : links) push_back(link);
}

cCharaLinkList::cCharaLinkList(const cCharaLinkList& other)
    : m_aEntries(other.m_aEntries), m_nGaps(other.m_nGaps), m_bRepeats(other.m_bRepeats) {}

cCharaLinkList& cCharaLinkList::operator=(const cCharaLinkList& other) {
  if (this == &other) return *this;
  m_aEntries = other.m_aEntries;
  m_nGaps = other.m_nGaps;
  m_bRepeats = other.m_bRepeats;
  // The copied entries are indexed again on the next Find or AddOnce, once the list is long.
  m_pIndex.reset();
  return *this;
}

cCharaLinkList::cCharaLinkList(cCharaLinkList&& other) noexcept
    : m_aEntries(std::move(other.m_aEntries)),
      m_nGaps(other.m_nGaps),
      m_pIndex(std::move(other.m_pIndex)),
      m_bRepeats(other.m_bRepeats) {
  other.clear();
}

cCharaLinkList& cCharaLinkList::operator=(cCharaLinkList&& other) noexcept {
  if (this == &other) return *this;
  m_aEntries = std::move(other.m_aEntries);
  m_nGaps = other.m_nGaps;
  m_pIndex = std::move(other.m_pIndex);
  m_bRepeats = other.m_bRepeats;
  other.clear();
  return *this;
}

cCharaLinkList::~cCharaLinkList() = default;

void cCharaLinkList::IndexWhenLong() {
  // size() leaves out gaps, so 32 held links are needed. Gaps are skipped, so the index holds only
  // real entries.
  if (m_pIndex || m_bRepeats || size() < kIndexedFrom) return;
  auto index = std::make_unique<cIndex>();
  index->reserve(size() * 2);
  for (size_t at = 0; at < m_aEntries.size(); ++at)
    if (m_aEntries[at].lpChara && !index->emplace(m_aEntries[at], at).second) {
      // No index is built again until CloseGaps empties the list or clear runs.
      m_bRepeats = true;  // copied in with equal links twice: searched for, as before
      return;
    }
  m_pIndex = std::move(index);
}

size_t cCharaLinkList::Find(const cCharaLink& link) {
  IndexWhenLong();
  if (m_pIndex) {
    const auto found = m_pIndex->find(link);
    return found == m_pIndex->end() ? m_aEntries.size() : found->second;
  }
  return static_cast<size_t>(std::find(m_aEntries.begin(), m_aEntries.end(), link) - m_aEntries.begin());
}

void cCharaLinkList::AddOnce(const cCharaLink& link) {
  if (!link.lpChara) return;  // no link without a character (it would read as a gap)
  IndexWhenLong();
  // An indexed list asks its index once: a summon adds to the hero's links of every character.
  if (m_pIndex) {
    // The recorded position is the size before the push_back below, which is exactly where the
    // entry lands. Keep the two steps in this order.
    if (!m_pIndex->try_emplace(link, m_aEntries.size()).second) return;
  } else if (Find(link) != m_aEntries.size()) {
    return;
  }
  m_aEntries.push_back(link);
}

void cCharaLinkList::push_back(const cCharaLink& link) {
  if (!link.lpChara) return;
  // An index can map an equal link to only one position, so a repeat ends indexing.
  if (m_pIndex && !m_pIndex->emplace(link, m_aEntries.size()).second) {
    m_bRepeats = true;
    m_pIndex.reset();
  } else if (!m_pIndex && !m_bRepeats && std::find(m_aEntries.begin(), m_aEntries.end(), link) != m_aEntries.end()) {
    m_bRepeats = true;
  }
  m_aEntries.push_back(link);
}

void cCharaLinkList::RemoveAll(const cCharaLink& link) {
  if (!link.lpChara) return;
  if (m_bRepeats) {
    // This pass also drops every gap, which is why the gap count resets. No index exists in this
    // state.
    std::erase_if(m_aEntries, [&](const cCharaLink& entry) { return entry == link || !entry.lpChara; });
    m_nGaps = 0;
    return;
  }
  const size_t at = Find(link);
  if (at == m_aEntries.size()) return;
  // Erasing from the index before TakeOut matters, because CloseGaps rewrites the positions of
  // every entry that remains.
  if (m_pIndex) m_pIndex->erase(link);
  TakeOut(at);
}

void cCharaLinkList::TakeOut(size_t at) {
  if (at + 1 == m_aEntries.size()) {
    m_aEntries.pop_back();
    // For example, taking out B from [A, gap, B] leaves [A], and the gap count goes from 1 to 0.
    while (!m_aEntries.empty() && !m_aEntries.back().lpChara) {
      m_aEntries.pop_back();
      --m_nGaps;
    }
  } else {
    m_aEntries[at] = cCharaLink{nullptr, -1};
    ++m_nGaps;
  }
  // For example, 3 gaps among 5 entries gives 6 > 5, so the list closes up.
  if (m_nGaps * 2 > m_aEntries.size()) CloseGaps();
}

void cCharaLinkList::CloseGaps() {
  std::erase_if(m_aEntries, [](const cCharaLink& link) { return link.lpChara == nullptr; });
  m_nGaps = 0;
  if (m_pIndex)
    for (size_t at = 0; at < m_aEntries.size(); ++at) (*m_pIndex)[m_aEntries[at]] = at;
  // An emptied list holds no repeats, so it may be indexed again.
  if (m_bRepeats && m_aEntries.empty()) m_bRepeats = false;
}

void cCharaLinkList::clear() {
  m_aEntries.clear();
  m_nGaps = 0;
  m_pIndex.reset();
  m_bRepeats = false;
}

std::vector<cCharaLink> cCharaLinkList::Links() const {
  std::vector<cCharaLink> links;
  links.reserve(size());
  for (const cCharaLink& link : m_aEntries)
    if (link.lpChara) links.push_back(link);
  return links;
}

int64_t cCharaLinkList::HeapBytes() const {
  int64_t bytes = VectorBytes(m_aEntries);
  if (m_pIndex)
    bytes +=
        HeapChunkBytes(sizeof(cIndex)) + static_cast<int64_t>(m_pIndex->size()) * HashNodeBytes<cCharaLink, size_t>();
  return bytes;
}
