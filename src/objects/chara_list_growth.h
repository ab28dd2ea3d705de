#pragma once
// How the character list changed since a moment. A summon adds each character at the end of the
// list (and one it does not keep leaves from there again at once); a character that goes leaves its
// place without moving the others; only set-up puts characters elsewhere. A row of the list's
// characters taken at a moment since which the list only lost characters and gained some at its end
// still names the rest in order: it is brought up to date by leaving out those that went and adding
// those after its last, where a stage that summons thousands of characters a frame would otherwise
// walk the whole list again by its links.
//
// Held beside the list (cPlayObjects), so that it hears of every change whichever thread makes it (a
// modal wait's thread draws, and drawing removes characters) and goes with the run.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

class cChara;

struct cCharaListMark {
  uint64_t nMark = 0;  // which moment; 0 names none
  size_t nSize = 0;    // the list's size then
};

class cCharaListGrowth {
 public:
  // The moment now (the list's size given): the latest mark again when nothing has joined or left
  // the list since it, else a new one, after which earlier marks no longer tell.
  cCharaListMark Mark(size_t listSize);
  // Since the mark the list only lost characters (LeftSince) and gained some at its end.
  bool KeptOrderSince(const cCharaListMark& mark) const {
    return mark.nMark != 0 && mark.nMark == m_nMark && !m_bReshaped;
  }
  // The addresses of the characters that left the list since the latest mark, wherever they stood
  // (one added since may be among them), in the order they left.
  const std::vector<const cChara*>& LeftSince() const { return m_apLeft; }
  // The first mark.nSize characters of the list are still the ones it held at the mark, in order.
  bool OnlyGrewSince(const cCharaListMark& mark, size_t listSize) const {
    return KeptOrderSince(mark) && m_apLeft.empty() && m_nFirstChanged >= mark.nSize && listSize >= mark.nSize;
  }

  // Characters joined or left somewhere in the list.
  void Reshaped();
  // The character joining or leaving is (or was) the list's last, of listSize characters with it.
  void EndChanged(size_t listSize);
  // The character leaves its place in a list of listSize characters with it.
  void Leaving(const cChara& chara, size_t listSize);

 private:
  static constexpr size_t kNone = std::numeric_limits<size_t>::max();
  uint64_t m_nMark = 0;
  size_t m_nMarkSize = 0;
  size_t m_nFirstChanged = kNone;  // the first place changed at the list's end since the mark
  bool m_bReshaped = true;
  std::vector<const cChara*> m_apLeft;
};
