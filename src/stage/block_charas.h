#pragma once
// Block characters as obstacles: which characters count as one for another character, the overlap
// arithmetic the push-out decides by, and the queries of riding, embedding and placing.
//
// A block character counts for a character (is a candidate) when its block-character flag is set,
// it is present (its appearance conditions hold), it is not dead and its object number differs from
// the character's. Rectangles are the characters' x, y, x2, y2 with inclusive edges.
#include <cstdint>
#include <list>
#include <vector>

#include "core/numbers.h"
#include "objects/chara.h"

// Overlap widths of a against b: both 0 when they do not overlap (touching edges overlap), else the
// width and height of the shared part counted inclusively (from the edge of the later-starting one).
struct cOverlapWidths {
  double dX = 0.0;
  double dY = 0.0;
};
cOverlapWidths OverlapWidthsOf(const cDblRect& a, const cDblRect& b);

// x, y, x2, y2 of an object.
inline cDblRect RectOf(const cObject& object) { return {object.m_dX, object.m_dY, object.m_dX2, object.m_dY2}; }
// q is a block character that counts for the object number ownNumber. The searches below test a
// block character's rectangle before this: most lie elsewhere, and the rectangle is all they read
// of those.
inline bool IsBlockCharaFor(const cChara& q, int ownNumber) {
  return q.m_Type.m_bBlockChara && q.m_bActive && !q.m_bDead && q.m_nNumber != ownNumber;
}
// The first character of the list with the object number, else none.
cChara* FindCharaByNumber(cCharaList& list, int number);

// The characters of the list whose block-character flag is set, in list order, whether they count
// for anyone now or not (IsBlockCharaFor tells). The answer lasts until the next call. While a
// cBlockCharaPass is open, those of g_CharaList (and its characters by object number) are gathered
// once and kept until a character joins or leaves it (NoteCharaListChanged); elsewhere each call
// gathers them anew.
const std::vector<cChara*>& BlockCharasOf(cCharaList& list);

// Opened around a pass over the characters, in which every character may look for the block
// characters: nothing but a summon or a removal changes which characters g_CharaList holds, and no
// character changes whether it is a block character, so the block characters are gathered once.
// Passes may nest; the kept lists go when the outermost closes.
class cBlockCharaPass {
 public:
  cBlockCharaPass();
  ~cBlockCharaPass();
  cBlockCharaPass(const cBlockCharaPass&) = delete;
  cBlockCharaPass& operator=(const cBlockCharaPass&) = delete;
};
// Inside an open pass, a walk over the whole of g_CharaList that the caller makes anyway gathers the
// block characters for it, sparing BlockCharasOf a walk of its own: Offer every character that stays
// in the list, in list order, then Done. They are kept as BlockCharasOf would have gathered them then.
class cBlockCharaGathering {
 public:
  cBlockCharaGathering();
  void Offer(cChara& chara) {
    if (chara.m_Type.m_bBlockChara) m_Blocks.push_back(&chara);
  }
  void Done();

 private:
  std::vector<cChara*>& m_Blocks;
};
// A character joined or left g_CharaList: what an open pass kept is gathered anew when next asked for.
void NoteCharaListChanged();
// The same for one character about to leave its place in g_CharaList, the others staying in order:
// what was taken of the others still holds once it is left out (objects/chara_list_growth.h).
void NoteCharaLeavingList(const cChara& chara);
// How many times NoteCharaListChanged was called on this thread: what was taken from g_CharaList
// while it had one value still names the same characters while it keeps it.
uint64_t CharaListChanges();
// The same for one character that joined (once its type is set) or is about to leave, counted as
// NoteCharaListChanged counts: the block characters kept stay as they are when it is none of them, so
// that summoning many characters does not gather them again for each. The character is the list's
// last (a summon adds at the end and takes one it does not keep from there): what was taken of the
// characters before it still holds (objects/chara_list_growth.h).
void NoteCharaJoinedOrLeaving(const cChara& chara);

// The character's rectangle overlaps a block character of the list.
bool OverlapsBlockChara(const cCharaBase& chara, cCharaList& list);
// A rectangle of the character ownNumber overlaps a block character other than exceptNumber.
bool OverlapsBlockCharaExcept(const cDblRect& rect, int ownNumber, int exceptNumber, cCharaList& list);
// The ridden block character still lies in the 5-dot strip under the character's feet.
bool IsStillOnRiddenChara(const cCharaBase& chara, cCharaList& list);
// The first block character in that strip, or none.
cChara* FindBlockCharaUnderFeet(const cCharaBase& chara, cCharaList& list);
// Each of the four corner points (the bottom ones a dot above the bottom edge, the right ones a dot
// inside the right edge unless the legacy contact rule holds) lies inside some block character,
// at the character's rectangle now or at the rectangle the push-out started from.
bool IsEmbeddedInBlockCharas(const cCharaBase& chara, const cDblRect& start, cCharaList& list);

// The place test of summons and warps: the character's place is taken when one of its recorded
// corner cells has any contact for it, or a block character overlaps it. A character flying
// through blocks never finds its place taken.
bool IsCharaPlaceTaken(cCharaBase& chara);
