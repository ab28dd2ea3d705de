// The shots pass and the activity pass leave out the shots that lie still while nothing about them can
// change: played once that way and once with full scans, a stage of shots that lie still, fly, stop
// at their distance limit and pass blocks must ask the same block conditions in the same order and
// leave the same shots in the same places with the same flags, as a block with conditions comes under
// still shots, a solid one under another, and the view moves so that a keep area takes some.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/containers.h"
#include "core/numbers.h"
#include "data/block_type.h"
#include "data/stage_data.h"
#include "objects/block_table.h"
#include "objects/kept_shots.h"
#include "objects/shot.h"
#include "objects/shot_launch.h"
#include "objects/stage_memory.h"
#include "objects/stage_state.h"
#include "objects/still_shot_groups.h"
#include "scenario_fixture.h"
#include "stage/activity_pass.h"
#include "stage/full_scans.h"
#include "stage/shots_pass.h"
#include "test_support/hooks_guard.h"

namespace still_shots_test {
namespace {

// The block conditions asked, in order, by the cell's number among those given conditions.
std::ostringstream* t_lpAsked = nullptr;
std::vector<const cBlock*> t_apConditional;

bool LogConditionsAsked(cBlock& cell) {
  const auto at = std::find(t_apConditional.begin(), t_apConditional.end(), &cell);
  if (t_lpAsked) *t_lpAsked << "asked " << (at - t_apConditional.begin()) << '\n';
  return false;
}

enum eShotKind { kStill, kFlying, kStopsAtLimit, kPassesBlocks, kShotKinds };

void Fire(cStageHarness& h, int i) {
  cStageState& stage = h.Stage();
  cEdShot settings;
  const int kind = i % kShotKinds;
  settings.m_bThroughBlocks = kind == kPassesBlocks ? 1 : 0;
  settings.m_bDistanceLimit = kind == kStopsAtLimit ? 1 : 0;
  settings.m_bStopAtLimit = settings.m_bDistanceLimit;
  SHOTLAUNCH launch;
  // In the view, above the floor (the map's margins lie around it).
  launch.nX = TruncToInt(stage.m_ScrollX.m_dPosition) + 40 + 13 * i;
  launch.nY = TruncToInt(stage.m_ScrollY.m_dPosition) + 8 + 20 * (i % 3);
  launch.dVelX = kind == kFlying ? 2 : (kind == kStopsAtLimit ? 3 : 0);
  launch.dSpeed = launch.dVelX;
  launch.nDistance = 2;
  h.FireShot(stage.m_nNextShotId++, settings, launch);
}

// The cell the shot's block test asks at its top left corner, made for writing.
cBlock& CellUnder(cStageState& stage, const cShot& shot) {
  const cShotCellsKey key = cShotCellsKey::Of(shot);
  return g_BlockTable.At((key.nTop << stage.BlockRowShift()) + key.nLeft);
}

const cShot* ShotNumbered(const cStageState& stage, int number) {
  for (const cShot& shot : stage.m_ShotList)
    if (shot.m_nNumber == number) return &shot;
  return nullptr;
}

struct cRun {
  std::string log;
  int64_t groupBytes = 0;  // what the still shots' groups held at the run's busiest step
};

cRun Play(bool fullScans) {
  SetFullScans(fullScans);
  cScenarioPlay play;
  cHarnessSetup setup = cScenarioPlay::Setup({"..............................", "..............................",
                                              ".H............................", "..............................",
                                              "##############################"});
  cStageHarness h(setup);
  cStageState& stage = h.Stage();
  std::ostringstream log;
  t_lpAsked = &log;
  cHooksGuard<cBlockHooks> conditions(SetBlockHooks, cBlockHooks{LogConditionsAsked});
  g_StageFile.m_aKeepAreas[3].Set(1, 0);
  cRun run;
  for (int i = 0; i < 48; ++i) Fire(h, i);
  for (int step = 0; step < 40; ++step) {
    if (step == 6) {
      // Conditions come under two still shots (and under whatever shares their cells).
      for (int number : {0, 8})
        if (const cShot* shot = ShotNumbered(stage, number)) {
          cBlock& cell = CellUnder(stage, *shot);
          cell.m_aConds.resize(1);
          t_apConditional.push_back(&cell);
        }
    }
    if (step == 12) {
      // A solid block under another: it goes at its next test.
      if (const cShot* shot = ShotNumbered(stage, 20)) {
        cBlock& cell = CellUnder(stage, *shot);
        cell.m_nContact = 1;
        cell.m_nPassGroup = -1;
      }
    }
    if (step == 18)
      for (int number : {0, 8})
        if (const cShot* shot = ShotNumbered(stage, number)) CellUnder(stage, *shot).m_aConds.clear();
    if (step == 24) stage.m_ScrollX.m_dPosition += 300;  // the left part of the shots leaves the view
    if (step == 30) Fire(h, 1);
    StepActivity(stage);
    StepShots(stage, 1 + step % 2);
    EXPECT_TRUE(stage.m_KeptShots.MatchesList(stage.m_ShotList)) << "step " << step;
    log << "step " << step << '\n';
    int64_t shotBytes = 0;
    for (const cShot& shot : stage.m_ShotList) {
      log << shot.m_nNumber << ' ' << shot.m_dX << ' ' << shot.m_dY << ' ' << shot.m_dSpeedX << ' ' << shot.m_dVelX
          << ' ' << shot.m_nDistanceCount << ' ' << shot.m_bOnScreen << ' ' << shot.m_bActive << '\n';
      shotBytes += ShotBytes(shot);
    }
    run.groupBytes = std::max(run.groupBytes, stage.m_KeptShots.Bytes() - shotBytes);
  }
  t_lpAsked = nullptr;
  t_apConditional.clear();
  SetFullScans(false);
  run.log = log.str();
  return run;
}

TEST(StillShots, PlayAsEveryShotSteppedAtEverySubStep) {
  const cRun full = Play(true);
  const cRun kept = Play(false);
  EXPECT_EQ(kept.log, full.log);
  // The run meets what it is about: conditions asked, a shot gone to its solid block, shots gone
  // to the keep area, shots gathered as still.
  EXPECT_NE(full.log.find("asked"), std::string::npos);
  EXPECT_NE(full.log.find("step 13\n"), std::string::npos);
  EXPECT_GT(kept.groupBytes, 0);
}

}  // namespace
}  // namespace still_shots_test
