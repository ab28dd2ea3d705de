#pragma once
// The characters that act in a logic sub-step, taken once, so that the passes over the acting
// characters (the block characters' and the others' steps) go from one to the next instead of
// reading every character of a large stage to find the few that act. The block characters and the
// others are taken apart: each pass visits only its own side.
//
// Whether a character acts (m_bActing) is written only by the activity pass and by a new
// character's initialisation, and whether it is a block character only by a new character's
// initialisation (block_charas.h), so between the sub-step's start and its end the taken positions
// name exactly the characters of each side that may act, as long as no character has joined or left
// g_CharaList (NoteCharaListChanged). Once one has, a walk goes on character by character from where
// it stands, as a plain walk over the list would.
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "objects/chara.h"
#include "objects/object_lists.h"

class cActingCharas {
 public:
  using Pos = cCharaList::iterator;
  // The two passes over the acting characters.
  enum class eSide { kBlockCharas, kOthers };

  // Opened for one sub-step; sub-steps may nest (each opening has its own positions).
  cActingCharas();
  ~cActingCharas();
  cActingCharas(const cActingCharas&) = delete;
  cActingCharas& operator=(const cActingCharas&) = delete;

  // While taking: the character at pos acts; blockChara: it is a block character. Positions are
  // given in list order.
  void Add(Pos pos, bool blockChara);
  // The taking is over: g_CharaList now holds what the positions were taken from.
  void Taken();

  // A walk over one side: the first character to look at, then, after the pass has moved its
  // position on from the character it handled (removing it or not), the next one to look at. Every
  // character between two positions it gives, which the walk leaves out, does not act or belongs to
  // the other side.
  Pos First(eSide side);
  Pos Next(eSide side, Pos moved);
  // While the taken positions hold, the character `places` positions after the one the walk gave
  // last, for a walk to ask ahead for its fields (a hint: a walk over a crowd waits on memory);
  // else none.
  const cChara* Ahead(eSide side, size_t places) const {
    const std::vector<Pos>& positions = PositionsOf(side);
    const size_t at = m_nNext - 1 + places;
    return m_bTaken && m_nNext > 0 && at < positions.size() ? &*positions[at] : nullptr;
  }

  // The positions of each side, by nesting depth.
  struct cSides {
    std::vector<Pos> aBlockCharas;
    std::vector<Pos> aOthers;
  };

 private:
  bool StillValid() const;
  const std::vector<Pos>& PositionsOf(eSide side) const {
    return side == eSide::kBlockCharas ? m_lpSides->aBlockCharas : m_lpSides->aOthers;
  }

  cSides* m_lpSides;
  size_t m_nNext = 0;  // index of the position the walk gives next on the side it walks
  bool m_bTaken = false;
  uint64_t m_nChanges = 0;
  size_t m_nListSize = 0;
};
