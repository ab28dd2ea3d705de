#pragma once
// A character's back-links, in the order they were made: who holds it in a target slot, and its
// children. The order matters (the link searches walk it from the newest, the descendants from the
// oldest), and the hero is linked from every character of the stage: with tens of thousands of
// summons, a search for the entry to add or take out at each summon and removal would make play's
// time grow with the square of the characters. A long list therefore keeps an index of where each
// entry sits, and an entry taken out of the middle leaves a gap that the walks pass over, closed
// up all at once when the gaps are as many as the entries.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

class cCharaBase;

// Link slot of a child (the linked character was summoned by this one).
constexpr int kLinkChild = 4;

// A back-link: lpChara holds this character in its target slot nSlot (0-3), or is its child (4).
// A gap left by a link taken out has no character.
struct cCharaLink {
  cCharaBase* lpChara = nullptr;
  int32_t nSlot = 0;
  bool operator==(const cCharaLink&) const = default;
};

class cCharaLinkList {
 public:
  using const_iterator = std::vector<cCharaLink>::const_iterator;
  using const_reverse_iterator = std::vector<cCharaLink>::const_reverse_iterator;

  cCharaLinkList() = default;
  cCharaLinkList(std::initializer_list<cCharaLink> links);
  // A copy carries the entries; it indexes them anew when it is changed while long.
  cCharaLinkList(const cCharaLinkList& other);
  cCharaLinkList& operator=(const cCharaLinkList& other);
  cCharaLinkList(cCharaLinkList&& other) noexcept;
  cCharaLinkList& operator=(cCharaLinkList&& other) noexcept;
  ~cCharaLinkList();

  // Appends the link unless an equal one is there.
  void AddOnce(const cCharaLink& link);
  // Appends the link as it is, even when an equal one is there.
  void push_back(const cCharaLink& link);
  // Takes out every link equal to this one; the others keep their order.
  void RemoveAll(const cCharaLink& link);
  void clear();

  // The links held (gaps not counted).
  size_t size() const { return m_aEntries.size() - m_nGaps; }
  bool empty() const { return size() == 0; }
  // The entries in the order made, gaps (entries without a character) among them.
  const_iterator begin() const { return m_aEntries.begin(); }
  const_iterator end() const { return m_aEntries.end(); }
  const_reverse_iterator rbegin() const { return m_aEntries.rbegin(); }
  const_reverse_iterator rend() const { return m_aEntries.rend(); }
  // The links held, in order, without the gaps.
  std::vector<cCharaLink> Links() const;
  // What the list takes from the heap: its entries' room and its index (for the stage's memory).
  int64_t HeapBytes() const;

 private:
  struct cLinkHash {
    size_t operator()(const cCharaLink& link) const noexcept;
  };
  using cIndex = std::unordered_map<cCharaLink, size_t, cLinkHash>;

  // Where an equal link sits, or the end's position.
  size_t Find(const cCharaLink& link);
  // Takes the entry at `at` out: the last goes at once (with the gaps before it), another leaves a gap.
  void TakeOut(size_t at);
  void CloseGaps();
  // Builds the index when the list is long enough to want one and holds no equal links twice.
  void IndexWhenLong();

  std::vector<cCharaLink> m_aEntries;
  size_t m_nGaps = 0;
  std::unique_ptr<cIndex> m_pIndex;  // each link's position, while the list is long
  bool m_bRepeats = false;           // a link was appended twice: equal links are searched for
};
