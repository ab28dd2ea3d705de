#include "objects/object_bounds.h"

#include "core/log.h"
#include "objects/play_objects.h"
#include "objects/shot.h"
#include "objects/stage_state.h"

namespace {

enum : int { kBoundCharas = 0, kBoundItems = 1, kBoundShots = 2 };

bool Room(size_t count, size_t bound, int kind, const char* what) {
  if (count < bound) return true;
  if (cStageState* stage = g_lpSceneStage; stage && !stage->m_abObjectBoundSaid[kind]) {
    stage->m_abObjectBoundSaid[kind] = 1;
    LogPrintf("the stage holds %zu %s, as many as it can: no more are made", count, what);
  }
  return false;
}

}  // namespace

bool RoomForChara() { return Room(g_CharaList.size(), kMaxStageCharas, kBoundCharas, "characters"); }

bool RoomForItem() { return Room(g_ItemList.size(), kMaxStageItems, kBoundItems, "items"); }

bool RoomForShot() {
  const cStageState* stage = g_lpSceneStage;
  return !stage || Room(stage->m_ShotList.size(), kMaxStageShots, kBoundShots, "shots");
}
