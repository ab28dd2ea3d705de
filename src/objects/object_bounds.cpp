#include "objects/object_bounds.h"

#include <algorithm>

#include "core/log.h"
#include "objects/play_objects.h"
#include "objects/shot.h"
#include "objects/stage_state.h"

namespace {

enum : int { kBoundCharas = 0, kBoundItems = 1, kBoundShots = 2 };

// The stage's set-up runs as frame 0; play begins with frame 1.
constexpr int32_t kSetupFrame = 0;

// The frame's counts, renewed when a new frame begins (the reports stay said).
cMadeInFrame& MadeInFrame(cStageState& stage) {
  cMadeInFrame& made = stage.m_MadeInFrame;
  if (made.nFrame != stage.m_nFrameCount) {
    made.nFrame = stage.m_nFrameCount;
    made.nObjects = made.nCmds = made.nLaunches = made.nWalked = made.nCellsWalked = made.nRepeatCmds = 0;
    made.nHitWork = made.nShotCells = 0;
  }
  return made;
}

bool Room(size_t count, size_t bound, int kind, const char* what) {
  if (count < bound) return true;
  if (cStageState* stage = g_lpSceneStage; stage && !stage->m_abObjectBoundSaid[kind]) {
    stage->m_abObjectBoundSaid[kind] = 1;
    LogPrintf("the stage holds %zu %s, as many as it can: no more are made", count, what);
  }
  return false;
}

// Counts one more object made in this frame of play, weighing 1 besides the commands it copies
// (CountCmdsCopied); false when the frame has made, or copied, as much as it may.
bool RoomInFrame() {
  cStageState* stage = g_lpSceneStage;
  if (!stage || stage->m_nFrameCount == kSetupFrame) return true;
  cMadeInFrame& made = MadeInFrame(*stage);
  if (made.nObjects < kMaxObjectsMadePerFrame && made.nCmds < kMaxCmdsMadePerFrame) {
    ++made.nObjects;
    ++made.nCmds;
    return true;
  }
  if (!made.bRefusalSaid) {
    made.bRefusalSaid = 1;
    LogPrintf("frame %d made %lld objects holding %lld commands, as many as a frame may: no more are made in it",
              stage->m_nFrameCount, static_cast<long long>(made.nObjects), static_cast<long long>(made.nCmds));
  }
  return false;
}

}  // namespace

bool RoomForChara() { return Room(g_CharaList.size(), kMaxStageCharas, kBoundCharas, "characters") && RoomInFrame(); }

bool RoomForItem() { return Room(g_ItemList.size(), kMaxStageItems, kBoundItems, "items") && RoomInFrame(); }

bool RoomForPassingItem() { return RoomInFrame(); }

bool RoomForShot() {
  const cStageState* stage = g_lpSceneStage;
  return !stage || (Room(stage->m_ShotList.size(), kMaxStageShots, kBoundShots, "shots") && RoomInFrame());
}

void CountCmdsCopied(int64_t cmds) {
  cStageState* stage = g_lpSceneStage;
  if (!stage || stage->m_nFrameCount == kSetupFrame || cmds <= 0) return;
  cMadeInFrame& made = MadeInFrame(*stage);
  made.nCmds += std::min(cmds, kMaxCmdsMadePerFrame);
}

bool CountLaunch() {
  cStageState* stage = g_lpSceneStage;
  if (!stage) return true;
  cMadeInFrame& made = MadeInFrame(*stage);
  if (made.nLaunches < kMaxLaunchesPerFrame) {
    ++made.nLaunches;
    return true;
  }
  if (!made.bLaunchRefusalSaid) {
    made.bLaunchRefusalSaid = 1;
    LogPrintf("frame %d launched %lld shots and summons, as many as a frame may: no more are launched in it",
              stage->m_nFrameCount, static_cast<long long>(made.nLaunches));
  }
  return false;
}

bool LaunchesLeft() {
  cStageState* stage = g_lpSceneStage;
  return !stage || MadeInFrame(*stage).nLaunches < kMaxLaunchesPerFrame;
}

namespace {

// Counts `count` more of what the frame's commands looked through in `walked`, within `bound`; past
// it the refusal is reported once a stage (objects and cells share the report).
bool RoomToWalk(int64_t count, int64_t bound, int64_t cMadeInFrame::*walked, const char* what) {
  cStageState* stage = g_lpSceneStage;
  if (!stage) return true;
  cMadeInFrame& made = MadeInFrame(*stage);
  if (count <= bound - made.*walked) {
    made.*walked += count;
    return true;
  }
  if (!made.bWalkRefusalSaid) {
    made.bWalkRefusalSaid = 1;
    LogPrintf(
        "frame %d: commands looked through %lld %s, as many as a frame may: a command that looks through "
        "them does nothing",
        stage->m_nFrameCount, static_cast<long long>(made.*walked), what);
  }
  return false;
}

}  // namespace

bool RoomToWalkObjects(int64_t objects) {
  return RoomToWalk(objects, kMaxObjectsWalkedPerFrame, &cMadeInFrame::nWalked, "characters and shots");
}

bool RoomToWalkCells(int64_t cells) {
  return RoomToWalk(cells, kMaxCellsWalkedPerFrame, &cMadeInFrame::nCellsWalked, "map cells");
}

int64_t TakeRepeatRoomInFrame(int64_t wanted) {
  cStageState* stage = g_lpSceneStage;
  if (!stage || stage->m_nFrameCount == kSetupFrame || wanted <= 0) return std::max<int64_t>(wanted, 0);
  cMadeInFrame& made = MadeInFrame(*stage);
  const int64_t granted = std::clamp<int64_t>(kMaxCmdsMadePerFrame - made.nRepeatCmds, 0, wanted);
  made.nRepeatCmds += granted;
  if (granted < wanted && !made.bRefusalSaid) {
    made.bRefusalSaid = 1;
    LogPrintf("frame %d wrote out %lld commands of repeats, as many as a frame may: repeats past it are cut",
              stage->m_nFrameCount, static_cast<long long>(made.nRepeatCmds));
  }
  return granted;
}

int64_t HitWorkLeft() {
  cStageState* stage = g_lpSceneStage;
  if (!stage) return kMaxHitWorkPerFrame;
  return std::max<int64_t>(kMaxHitWorkPerFrame - MadeInFrame(*stage).nHitWork, 0);
}

void CountHitWork(int64_t work, bool stopped) {
  cStageState* stage = g_lpSceneStage;
  if (!stage) return;
  cMadeInFrame& made = MadeInFrame(*stage);
  made.nHitWork += std::max<int64_t>(work, 0);
  if (stopped && !made.bHitStopSaid) {
    made.bHitStopSaid = 1;
    LogPrintf(
        "frame %d: the hits looked at %lld objects, as many as a frame may: the rest of its hits are not resolved",
        stage->m_nFrameCount, static_cast<long long>(made.nHitWork));
  }
}

bool RoomForShotCells(int64_t cells) {
  cStageState* stage = g_lpSceneStage;
  if (!stage) return true;
  cMadeInFrame& made = MadeInFrame(*stage);
  if (cells <= kMaxShotCellsPerFrame - made.nShotCells) {
    made.nShotCells += cells;
    return true;
  }
  if (!made.bShotCellsSaid) {
    made.bShotCellsSaid = 1;
    LogPrintf(
        "frame %d: shots were tested against %lld map cells, as many as a frame may: wide shots are not "
        "tested against blocks in the rest of it",
        stage->m_nFrameCount, static_cast<long long>(made.nShotCells));
  }
  return false;
}
