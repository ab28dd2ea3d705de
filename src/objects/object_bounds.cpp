#include "objects/object_bounds.h"

#include <algorithm>

#include "core/log.h"
#include "objects/play_objects.h"
#include "objects/shot.h"
#include "objects/stage_memory.h"
#include "objects/stage_state.h"

namespace {

// The stage's set-up runs as frame 0; play begins with frame 1.
constexpr int32_t kSetupFrame = 0;

// The frame's counts, renewed when a new frame begins (the reports stay said).
cMadeInFrame& MadeInFrame(cStageState& stage) {
  cMadeInFrame& made = stage.m_MadeInFrame;
  if (made.nFrame != stage.m_nFrameCount) {
    made.nFrame = stage.m_nFrameCount;
    made.nObjects = made.nCmds = made.nLaunches = made.nWalked = made.nCellsWalked = 0;
    made.nHitWork = made.nShotCells = 0;
  }
  return made;
}

// The bound of the stage's set-up while it runs, else the bound of a frame of play.
int64_t AtSetupOrInPlay(const cStageState& stage, int64_t atSetup, int64_t inPlay) {
  return stage.m_nFrameCount == kSetupFrame ? atSetup : inPlay;
}

// Counts one more object made in this frame of play, weighing 1 besides the commands it brings
// (CountFrameCmds); false when the frame has made as much as it may.
bool RoomInFrame() {
  cStageState* stage = g_lpSceneStage;
  if (!stage || stage->m_nFrameCount == kSetupFrame) return true;
  cMadeInFrame& made = MadeInFrame(*stage);
  if (made.nObjects < kMaxObjectsMadePerFrame && made.nCmds < kMaxCmdsPerFrame) {
    ++made.nObjects;
    ++made.nCmds;
    return true;
  }
  if (!made.bRefusalSaid) {
    made.bRefusalSaid = 1;
    LogPrintf("frame %d made %lld objects with %lld commands, as many as a frame may: no more are made in it",
              stage->m_nFrameCount, static_cast<long long>(made.nObjects), static_cast<long long>(made.nCmds));
  }
  return false;
}

// Whether the stage's memory has room for one more object of `bytes` (its flows come later).
// The object's own memory is taken once it is made (KeepMadeChara), with its states: when the room
// is short, the ledger is asked (counting the objects again) and given back.
bool RoomInMemory(int64_t bytes, const char* what) {
  if (bytes <= StageMemoryRoom()) return true;
  if (!TakeStageMemory(bytes, kMemObjects, what)) return false;
  GiveStageMemory(bytes, kMemObjects);
  return true;
}

}  // namespace

bool RoomForChara() { return RoomInMemory(static_cast<int64_t>(sizeof(cChara)), "a character") && RoomInFrame(); }

bool RoomForItem() { return RoomInMemory(static_cast<int64_t>(sizeof(cItem)), "an item") && RoomInFrame(); }

bool RoomForPassingItem() { return RoomInFrame(); }

// The shot's first bytes are taken before it is made; a shot the frame may no longer make gives
// them back, or every launch past the frame's bound would leave the ledger holding a shot.
bool RoomForShot() {
  if (!TakeStageMemory(NewShotBytes(), kMemObjects, "a shot")) return false;
  if (RoomInFrame()) return true;
  GiveStageMemory(NewShotBytes(), kMemObjects);
  return false;
}

void KeepMadeShot(const cShot& shot) { SettleStageMemory(ShotBytes(shot) - NewShotBytes(), kMemObjects); }

bool KeepMadeChara(const cCharaBase& chara, int32_t refusalsBefore) {
  if (StageMemoryRefusals() != refusalsBefore) return false;
  return TakeStageMemory(CharaBytes(chara), kMemObjects, "a character");
}

void CountFrameCmds(int64_t cmds) {
  cStageState* stage = g_lpSceneStage;
  if (stage && stage->m_nFrameCount != kSetupFrame && cmds > 0) MadeInFrame(*stage).nCmds += cmds;
}

bool KeepMadeItem(const cItem& item, int32_t refusalsBefore) {
  return StageMemoryRefusals() == refusalsBefore && TakeStageMemory(ItemBytes(item), kMemObjects, "an item");
}

bool CountLaunch() {
  cStageState* stage = g_lpSceneStage;
  if (!stage) return true;
  cMadeInFrame& made = MadeInFrame(*stage);
  if (made.nLaunches < AtSetupOrInPlay(*stage, kMaxLaunchesAtSetup, kMaxLaunchesPerFrame)) {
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
  return !stage || MadeInFrame(*stage).nLaunches < AtSetupOrInPlay(*stage, kMaxLaunchesAtSetup, kMaxLaunchesPerFrame);
}

namespace {

// Counts `count` more of what the frame's commands looked through in `walked`, within the set-up's
// bound or the frame's; past it the refusal is reported once a stage (objects and cells share the report).
bool RoomToWalk(int64_t count, int64_t atSetup, int64_t inPlay, int64_t cMadeInFrame::*walked, const char* what) {
  cStageState* stage = g_lpSceneStage;
  if (!stage) return true;
  cMadeInFrame& made = MadeInFrame(*stage);
  const int64_t bound = AtSetupOrInPlay(*stage, atSetup, inPlay);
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
  return RoomToWalk(objects, kMaxObjectsWalkedAtSetup, kMaxObjectsWalkedPerFrame, &cMadeInFrame::nWalked,
                    "characters and shots");
}

void CountObjectsWalked(int64_t objects) {
  if (cStageState* stage = g_lpSceneStage) MadeInFrame(*stage).nWalked += std::max<int64_t>(objects, 0);
}

bool RoomToWalkCells(int64_t cells) {
  return RoomToWalk(cells, kMaxCellsWalkedAtSetup, kMaxCellsWalkedPerFrame, &cMadeInFrame::nCellsWalked, "map cells");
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
