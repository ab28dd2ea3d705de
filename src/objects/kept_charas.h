#pragma once
// The bytes the characters of g_CharaList hold for the stage's memory ledger (PlacedCharaBytes of
// each), kept beside the list so that the ledger's recount never walks a long list of characters.
// A character is counted as it joins the list; whatever may change what it holds afterwards (its
// flows running, their install or removal, its links, shot links, invincibility entries, overlays or
// animations, a copy over it) marks it changed, and the recount counts again those alone. A character
// leaving the list (whichever way it goes, it is destroyed) tells this object from its destructor.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "objects/object_lists.h"

class cCharaBase;

// A character's part of the count: its bytes as last counted (-1: not kept), and its place among
// those marked changed (-1: none). A copy of a character is not kept: copying leaves this alone.
struct cKeptCharaMark {
  cKeptCharaMark() = default;
  cKeptCharaMark(const cKeptCharaMark&) {}
  cKeptCharaMark& operator=(const cKeptCharaMark&) { return *this; }
  int64_t nBytes = -1;
  int32_t nChangedSlot = -1;
};

class cKeptCharas {
 public:
  cKeptCharas() = default;
  // Characters point at the object that keeps them.
  cKeptCharas(const cKeptCharas&) = delete;
  cKeptCharas& operator=(const cKeptCharas&) = delete;

  // The character joined g_CharaList at its end; it is about to be destroyed.
  void CharaListed(cChara& chara);
  void CharaLeaving(cCharaBase& chara);
  // What the character holds may change (nothing for one not kept): it is counted again at the
  // next recount.
  void CharaChanging(cCharaBase& chara);

  // The characters kept, and the bytes they hold, those marked changed counted again first.
  size_t ListedCount() const { return m_nListed; }
  int64_t CountBytes();
  // Whether what is kept equals a walk over the list (those marked changed as counted now); a line
  // for each difference goes to standard error.
  bool MatchesList(const cCharaList& list) const;

 private:
  static bool Kept(const cCharaBase& chara);

  std::vector<cCharaBase*> m_apChanged;
  size_t m_nListed = 0;
  int64_t m_nBytes = 0;  // the characters' bytes as last counted
};

// The same, told to the run's own characters (g_PlayObjects).
void KeptCharaChanging(cCharaBase& chara);
