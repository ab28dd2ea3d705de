// The shots' part of the trace's state hash, added block by block of the kept shots with what each
// block did to the hash remembered: it must be the hash of every shot walked in the list's order, from
// any hash before them, after the shots pass stepped them (still shots, flying ones, one stopping at
// its distance limit), and after shots went and came.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/containers.h"
#include "core/numbers.h"
#include "data/stage_data.h"
#include "objects/kept_shots.h"
#include "objects/shot.h"
#include "objects/shot_launch.h"
#include "objects/stage_state.h"
#include "scenario_fixture.h"
#include "stage/activity_pass.h"
#include "stage/shot_state_hash.h"
#include "stage/shots_pass.h"
#include "stage/state_hash.h"

namespace shot_hash_memos_test {
namespace {

// Some two and a half blocks of kept shots (a block holds 4096): still ones, a flying one in the last
// block, one stopping at its distance limit in the second.
constexpr int kShots = 10000;

void Fire(cStageHarness& h, int i) {
  cStageState& stage = h.Stage();
  cEdShot settings;
  const bool flying = i == 9000;
  const bool stopping = i == 5000;
  settings.m_bDistanceLimit = stopping ? 1 : 0;
  settings.m_bStopAtLimit = settings.m_bDistanceLimit;
  SHOTLAUNCH launch;
  // In the view, above the floor.
  launch.nX = TruncToInt(stage.m_ScrollX.m_dPosition) + 40 + (i % 37) * 13;
  launch.nY = TruncToInt(stage.m_ScrollY.m_dPosition) + 8 + 20 * (i % 3);
  launch.dVelX = flying ? 1 : (stopping ? 3 : 0);
  launch.dSpeed = launch.dVelX;
  launch.nDistance = 2;
  h.FireShot(stage.m_nNextShotId++, settings, launch);
}

uint64_t Walked(const cStageState& stage, uint64_t before) {
  cStateHash hash;
  hash.Resume(before);
  for (const cShot& shot : stage.m_ShotList) AddShotToHash(hash, shot);
  return hash.Get();
}

uint64_t Kept(const cStageState& stage, uint64_t before) {
  cStateHash hash;
  hash.Resume(before);
  stage.m_KeptShots.AddToHash(hash, AddShotToHash);
  return hash.Get();
}

void Step(cStageState& stage) {
  StepActivity(stage);
  StepShots(stage, 1);
}

struct cChangeCase {
  const char* what;
  std::function<void(cStageHarness&)> change;
};

TEST(ShotHashMemos, KeptShotsHashAsTheWalkFromAnyHashAfterEachChange) {
  const std::vector<cChangeCase> cases = {
      {"nothing changed", [](cStageHarness&) {}},
      {"a sub-step stepped the moving shots", [](cStageHarness& h) { Step(h.Stage()); }},
      {"sub-steps until the stopping shot lay still",
       [](cStageHarness& h) {
         for (int i = 0; i < 12; ++i) Step(h.Stage());
       }},
      {"a still shot went", [](cStageHarness& h) { EraseShot(std::next(h.Stage().m_ShotList.begin(), 4100)); }},
      {"a shot came", [](cStageHarness& h) { Fire(h, kShots); }},
      {"most shots went (their slots made compact)",
       [](cStageHarness& h) {
         cShotList& list = h.Stage().m_ShotList;
         for (auto it = std::next(list.begin(), 100); it != list.end();) it = EraseShot(it);
         Step(h.Stage());
       }},
      {"shots after the first block went (the slots after them made compact)",
       [](cStageHarness& h) {
         cShotList& list = h.Stage().m_ShotList;
         auto it = std::next(list.begin(), 4500);
         for (int n = 0; n < 5100; ++n) it = EraseShot(it);
         // Hashed with the gaps, so that the blocks' hashes from the first hash are known again.
         Kept(h.Stage(), 0x0123456789abcd42ULL);
         Step(h.Stage());
       }},
  };
  // Hashes before the shots: two of the same low byte, and one of another.
  const uint64_t first = 0x0123456789abcd42ULL;
  const uint64_t sameLowByte = 0xfedcba9876543242ULL;
  const uint64_t otherLowByte = 0x0123456789abcd17ULL;
  for (const cChangeCase& c : cases) {
    cScenarioPlay play;
    cStageHarness h(cScenarioPlay::Setup({"..............................", "..............................",
                                          ".H............................", "..............................",
                                          "##############################"}));
    cStageState& stage = h.Stage();
    for (int i = 0; i < kShots; ++i) Fire(h, i);
    // The still shots gathered, then what the blocks do from the first hash is remembered.
    Step(stage);
    Step(stage);
    EXPECT_EQ(Kept(stage, first), Walked(stage, first)) << c.what;
    c.change(h);
    ASSERT_EQ(stage.m_KeptShots.ListedCount(), stage.m_ShotList.size()) << c.what;
    for (const uint64_t before : {first, sameLowByte, otherLowByte, first})
      EXPECT_EQ(Kept(stage, before), Walked(stage, before)) << c.what << ", from " << before;
    EXPECT_TRUE(stage.m_KeptShots.HashMemosMatch<cStateHash>(AddShotToHash)) << c.what;
  }
}

}  // namespace
}  // namespace shot_hash_memos_test
