#pragma once
// A character's shot links: one for each shot about that aims at it or that it fired, millions in a
// stage that keeps firing. They lie in chunks that never move (objects/doubling_chunks.h). The stage's
// memory ledger counts the links as one vector of them, grown by doubling, would hold them
// (Capacity): the chunks hold as much, and what a full ledger keeps stays the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "objects/doubling_chunks.h"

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
    for (const cShotLink& link : links) m_Links.push_back(link);
    m_nCapacity = links.size();
  }
  // A copy, as a vector's: room for the links copied, or the room it had when that is enough.
  cShotLinks(const cShotLinks& source) {
    for (const cShotLink& link : source) m_Links.push_back(link);
    m_nCapacity = source.size();
  }
  cShotLinks& operator=(const cShotLinks& source) {
    if (this == &source) return *this;
    m_Links.clear();
    for (const cShotLink& link : source) m_Links.push_back(link);
    m_nCapacity = std::max(m_nCapacity, source.size());
    return *this;
  }
  cShotLinks(cShotLinks&& source) noexcept
      : m_Links(std::move(source.m_Links)), m_nCapacity(std::exchange(source.m_nCapacity, 0)) {}
  cShotLinks& operator=(cShotLinks&& source) noexcept {
    if (this == &source) return *this;
    m_Links = std::move(source.m_Links);
    m_nCapacity = std::exchange(source.m_nCapacity, 0);
    return *this;
  }

  size_t size() const { return m_Links.size(); }
  bool empty() const { return m_Links.empty(); }
  cShotLink& operator[](size_t at) { return m_Links[at]; }
  const cShotLink& operator[](size_t at) const { return m_Links[at]; }
  cShotLink& back() { return m_Links[m_Links.size() - 1]; }
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size()}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  void push_back(const cShotLink& link) {
    if (size() == m_nCapacity) m_nCapacity += std::max<size_t>(m_nCapacity, 1);
    m_Links.push_back(link);
  }
  // Taking links out keeps their room (and its count), as a vector's.
  void pop_back() { m_Links.Truncate(size() - 1); }
  void clear() { m_Links.clear(); }
  // Takes out the links for which doomed(link) holds, keeping the order of the others.
  template <class Pred>
  void EraseIf(Pred&& doomed) {
    size_t kept = 0;
    for (size_t at = 0; at < size(); ++at) {
      if (doomed(std::as_const(m_Links[at]))) continue;
      if (kept != at) m_Links[kept] = m_Links[at];
      ++kept;
    }
    m_Links.Truncate(kept);
  }

  // The links a vector of them, grown by doubling as links came, would have room for.
  size_t Capacity() const { return m_nCapacity; }

  bool operator==(const cShotLinks& other) const {
    return size() == other.size() && std::equal(begin(), end(), other.begin());
  }

 private:
  cDoublingChunks<cShotLink> m_Links;
  size_t m_nCapacity = 0;
};
