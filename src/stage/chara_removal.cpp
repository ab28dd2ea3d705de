/*
 * Removes one character from g_CharaList by unlinking it, leaving its stage group and noting its
 * departure before erasing it.
 */
#include "stage/chara_removal.h"

#include "objects/play_objects.h"
#include "objects/stage_state.h"
#include "stage/block_charas.h"

cCharaList::iterator RemoveCharaQuietly(cCharaList::iterator pos) {
  pos->UnlinkAll();
  if (cStageState* stage = g_lpSceneStage) stage->LeaveCharaGroup(*pos);
  NoteCharaLeavingList(*pos);
  return g_CharaList.erase(pos);
}
