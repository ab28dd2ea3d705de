#pragma once
// The objects layer's part of a run: the heroes, the other characters, the items and the block
// table of the stage being played, in one owner with one reset. The g_ names below are references
// into g_PlayObjects; a reset rebuilds the context in place, so they stay valid. The reset first
// resets the part below, the game data (data/game_data.h), so it renews the whole run up to here.
// Characters and items are held by value and linked to each other by pointer: a character is
// linked only once it sits in its list (list nodes never move), and g_HeroList is sized once, before
// any link is made, and never grows afterwards.
#include <cstdint>
#include <list>
#include <vector>

#include "data/block_type.h"
#include "objects/active_blocks.h"
#include "objects/block_table.h"
#include "objects/chara.h"
#include "objects/chara_list_growth.h"
#include "objects/frame_flag_charas.h"
#include "objects/hero.h"
#include "objects/item.h"
#include "objects/kept_charas.h"
#include "objects/kept_items.h"
#include "objects/object_lists.h"
#include "objects/shared_cmds.h"
#include "objects/stage_memory.h"

class cPlayObjects {
 public:
  cPlayObjects() = default;
  cPlayObjects(const cPlayObjects&) = delete;
  cPlayObjects& operator=(const cPlayObjects&) = delete;

  // The game data as at start (g_GameData.Reset() first), then no objects and no block table; the
  // characters unlink themselves on the way.
  void Reset();

  // The bytes the characters hold, kept as they change; first, as the characters going tell it.
  cKeptCharas m_KeptCharas;
  // The characters whose flags of the frame may be set; first, so that it outlasts the characters,
  // which leave it as they go.
  cFrameFlagCharas m_FrameFlagCharas;
  // Counts the changes that may make a character drawable outside the activity pass (a defeat of one
  // neither on screen nor acting, a copy over a character): what the pass found drawable holds while
  // it stays.
  uint64_t m_nDrawableChanges = 0;
  // How m_CharaList changed since the passes' rows of it were taken (objects/chara_list_growth.h),
  // told by the stage's notices of its changes.
  cCharaListGrowth m_CharaListGrowth;
  std::vector<cHero> m_HeroList;  // element 0 is the player's hero
  cCharaList m_CharaList;         // every other character
  std::list<cItem> m_ItemList;    // items lying on the stage
  cKeptItems m_KeptItems;         // the items as the passes need them, kept as the list changes
  cBlockTable m_BlockTable;       // one cell per map cell, margins included: column + (row << shift)
  cActiveBlocks m_ActiveBlocks;   // the map's active blocks, kept as its cells change
  // A fresh item in a node of its own, where a summon makes its item: spliced into the list when
  // kept, made fresh again when dropped (most of an endless summon lies outside the map), so that
  // a dropped item allocates and frees no node.
  std::list<cItem> m_SpareItem;
  // The stage's memory ledger and its command lists with their repeats written out
  // (objects/stage_memory.h, objects/shared_cmds.h).
  cStageMemory m_Memory;
  int64_t m_nStageMemoryLimit = kStageMemoryLimit;  // what the ledger may hold (tests make it small)
  cSharedExpansions m_Expansions;
  // The per-frame bounds on the work of nested runs (before-stage-start runs, item gets) are divided
  // by 2^this: runs that only check where those bounds cut (the fuzz targets, a few milliseconds an
  // input) meet them sooner. 0 in a game.
  int32_t m_nNestedWorkShift = 0;
  // Characters set-up is making, not yet in m_CharaList (they count as held all the same).
  const cCharaList* m_pCharasBeingMade = nullptr;
};

extern cPlayObjects g_PlayObjects;

extern std::vector<cHero>& g_HeroList;
extern cCharaList& g_CharaList;
extern std::list<cItem>& g_ItemList;
extern cBlockTable& g_BlockTable;
extern cActiveBlocks& g_ActiveBlocks;
