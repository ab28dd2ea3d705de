#pragma once
// A character's shot links: one for each shot about that aims at it or that it fired, millions in a
// stage that keeps firing. They lie in chunks that never move, each new one as large as those before
// it together: one buffer of them would, each time it doubled, move tens of MB into fresh memory
// within a frame (on a virtual machine the system's first writes of fresh memory then make that frame
// several frames long). The stage's memory ledger counts the links as one vector of them, grown by
// doubling, would hold them (Capacity): the chunks hold as much, and what a full ledger keeps stays
// the same.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

class cShot;

// Kinds of a shot link: the shot aims at this character, or was fired by it.
constexpr int kShotLinkTarget = 0;
constexpr int kShotLinkOwner = 4;

// A shot that refers to this character: as its target (kind 0) or as its owner (kind 4).
struct cShotLink {
  cShot* lpShot = nullptr;
  int32_t nKind = 0;
  bool operator==(const cShotLink&) const = default;
};

class cShotLinks {
 public:
  // Walks the links in order.
  template <class Links, class Link>
  class cIterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = cShotLink;
    using difference_type = std::ptrdiff_t;
    using pointer = Link*;
    using reference = Link&;

    cIterator() = default;
    cIterator(Links* links, size_t at) : m_lpLinks(links), m_nAt(at) {}
    Link& operator*() const { return (*m_lpLinks)[m_nAt]; }
    Link* operator->() const { return &(*m_lpLinks)[m_nAt]; }
    cIterator& operator++() {
      ++m_nAt;
      return *this;
    }
    cIterator operator++(int) {
      cIterator before = *this;
      ++m_nAt;
      return before;
    }
    bool operator==(const cIterator& other) const { return m_nAt == other.m_nAt; }
    // How many links lie between the two.
    std::ptrdiff_t operator-(const cIterator& other) const {
      return static_cast<std::ptrdiff_t>(m_nAt) - static_cast<std::ptrdiff_t>(other.m_nAt);
    }

   private:
    Links* m_lpLinks = nullptr;
    size_t m_nAt = 0;
  };
  using value_type = cShotLink;
  using iterator = cIterator<cShotLinks, cShotLink>;
  using const_iterator = cIterator<const cShotLinks, const cShotLink>;

  cShotLinks() = default;
  cShotLinks(std::initializer_list<cShotLink> links) {
    for (const cShotLink& link : links) Append(link);
    m_nCapacity = links.size();
  }
  // A copy, as a vector's: room for the links copied, or the room it had when that is enough.
  cShotLinks(const cShotLinks& source) {
    for (const cShotLink& link : source) Append(link);
    m_nCapacity = source.size();
  }
  cShotLinks& operator=(const cShotLinks& source) {
    if (this == &source) return *this;
    m_nSize = 0;
    for (const cShotLink& link : source) Append(link);
    m_nCapacity = std::max(m_nCapacity, source.size());
    return *this;
  }
  cShotLinks(cShotLinks&& source) noexcept
      : m_aChunks(std::move(source.m_aChunks)), m_nSize(source.m_nSize), m_nCapacity(source.m_nCapacity) {
    source.m_aChunks.clear();
    source.m_nSize = source.m_nCapacity = 0;
  }
  cShotLinks& operator=(cShotLinks&& source) noexcept {
    if (this == &source) return *this;
    m_aChunks = std::move(source.m_aChunks);
    m_nSize = source.m_nSize;
    m_nCapacity = source.m_nCapacity;
    source.m_aChunks.clear();
    source.m_nSize = source.m_nCapacity = 0;
    return *this;
  }

  size_t size() const { return m_nSize; }
  bool empty() const { return m_nSize == 0; }
  cShotLink& operator[](size_t at) { return m_aChunks[ChunkOf(at)][at - ChunkStart(ChunkOf(at))]; }
  const cShotLink& operator[](size_t at) const { return m_aChunks[ChunkOf(at)][at - ChunkStart(ChunkOf(at))]; }
  cShotLink& back() { return (*this)[m_nSize - 1]; }
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, m_nSize}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, m_nSize}; }

  void push_back(const cShotLink& link) {
    if (m_nSize == m_nCapacity) m_nCapacity += std::max<size_t>(m_nCapacity, 1);
    Append(link);
  }
  // Taking links out keeps their room (and its count), as a vector's.
  void pop_back() { --m_nSize; }
  void clear() { m_nSize = 0; }
  // Takes out the links for which doomed(link) holds, keeping the order of the others.
  template <class Pred>
  void EraseIf(Pred&& doomed) {
    size_t kept = 0;
    for (size_t at = 0; at < m_nSize; ++at) {
      if (doomed(std::as_const((*this)[at]))) continue;
      if (kept != at) (*this)[kept] = (*this)[at];
      ++kept;
    }
    m_nSize = kept;
  }

  // The links a vector of them, grown by doubling as links came, would have room for.
  size_t Capacity() const { return m_nCapacity; }

  bool operator==(const cShotLinks& other) const {
    return m_nSize == other.m_nSize && std::equal(begin(), end(), other.begin());
  }

 private:
  // Chunk 0 holds link 0, chunk k > 0 the links from 2^(k-1) to 2^k - 1: each new chunk as large as
  // all before it, as a vector's room doubles.
  static size_t ChunkOf(size_t at) { return static_cast<size_t>(std::bit_width(at)); }
  static size_t ChunkStart(size_t chunk) { return chunk == 0 ? 0 : size_t{1} << (chunk - 1); }
  static size_t ChunkSize(size_t chunk) { return chunk == 0 ? 1 : size_t{1} << (chunk - 1); }
  void Append(const cShotLink& link) {
    const size_t chunk = ChunkOf(m_nSize);
    if (chunk == m_aChunks.size()) {
      // Left unwritten: its pages come as links fill it, not all at once.
      const size_t count = ChunkSize(chunk);
      m_aChunks.push_back(cChunk(std::allocator<cShotLink>().allocate(count), cChunkFree{count}));
    }
    std::construct_at(&m_aChunks[chunk][m_nSize - ChunkStart(chunk)], link);
    ++m_nSize;
  }

  struct cChunkFree {
    size_t nCount = 0;
    void operator()(cShotLink* links) const { std::allocator<cShotLink>().deallocate(links, nCount); }
  };
  using cChunk = std::unique_ptr<cShotLink[], cChunkFree>;
  std::vector<cChunk> m_aChunks;  // made as links come, kept when they go
  size_t m_nSize = 0;
  size_t m_nCapacity = 0;
};
