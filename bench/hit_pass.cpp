// One frame's hit pass over crowds, timed alone: a bomb through a crowd of 6,000 enemies with a
// "when hit" flow each (one wide piercing shot, or 300 piercing shots, 2,000 enemies hit and
// defeated; or one shot through enemies whose death flows run a command as each is defeated), and the hostile crowds
// the pass bounds by its work count: 3,000 piercing shots through 3,000 characters on one spot, and 3,000 bodies of two
// groups on one spot, with a flow each. Each iteration builds the stage anew (not timed) and times one ResolveHits; the
// counters give the characters defeated, the flows the hits tried to start (one a hit), the work the frame counted and
// whether it ran out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/flow.h"
#include "objects/chara.h"
#include "objects/flow_runner.h"
#include "objects/object_bounds.h"
#include "objects/play_objects.h"
#include "objects/shot.h"
#include "stage/hits.h"
#include "test_support/hooks_guard.h"
#include "test_support/stage_play_harness.h"

namespace {

constexpr int kHeroGroup = 0;
constexpr int kEnemyGroup = 2;
constexpr int kFriendGroup = 3;

enum class eCrowd { kBombOneShot, kBomb300Shots, kBombDeathFlows, kPiercingThroughCrowd, kBodiesOnOneSpot };

// A flow of the trigger row, without commands: a trigger starts it, its conditions asked. With a
// death flow besides, of one command, which the defeat runs at once.
void GiveFlow(cCharaBase& chara, int trigger, bool deathFlow) {
  chara.m_Type.m_aFlows.clear();
  chara.m_Type.m_aFlows.emplace_back().m_nTrigger = static_cast<int8_t>(trigger);
  if (deathFlow) {
    cFlow& death = chara.m_Type.m_aFlows.emplace_back();
    death.m_nTrigger = 5;
    death.m_aCmds = cCmdList{cFlowCmd()};
  }
  InstallFlows(chara, chara.m_Type.m_aFlows, 0, 0);
}

cShot& AddShot(cStageState& stage, cCharaBase& owner, const cDblRect& rect, int power) {
  cShot& shot = stage.m_ShotList.emplace_back();
  shot.m_bIsShot = 1;
  shot.m_bActive = 1;
  shot.m_nKind = kHeroGroup;
  shot.m_Settings.m_nShotGroup = static_cast<int8_t>(kHeroGroup);
  shot.m_Settings.m_nPower = power;
  shot.m_Settings.m_nS45 = 1;  // pierces characters
  shot.m_bGravityFree = 1;
  shot.m_HitBox.rect = rect;
  shot.m_nNumber = stage.m_nNextShotId++;
  shot.m_lpOwner = &owner;
  shot.m_nOwnerNumber = owner.m_nNumber;
  owner.m_aShotLinks.push_back({&shot, kShotLinkOwner});
  stage.m_aShotGroups[static_cast<size_t>(kHeroGroup)].push_back(&shot);
  return shot;
}

cHarnessSetup CrowdSetup(eCrowd crowd) {
  const bool bomb = crowd == eCrowd::kBombOneShot || crowd == eCrowd::kBomb300Shots || crowd == eCrowd::kBombDeathFlows;
  const int columns = bomb ? 200 : 100;
  const int rows = bomb ? 30 : 30;
  cHarnessSetup setup;
  setup.map.assign(static_cast<size_t>(rows + 1), std::string(static_cast<size_t>(columns), '.'));
  setup.map[0][0] = 'H';
  for (int row = 1; row <= rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const bool friendly = crowd == eCrowd::kBodiesOnOneSpot && column % 2 == 1;
      setup.map[static_cast<size_t>(row)][static_cast<size_t>(column)] = friendly ? 'F' : 'C';
    }
  cCharaType hero = HarnessHeroType();
  hero.m_nOpt28 = kHeroGroup;
  setup.charas['H'] = hero;
  cCharaType enemy = HarnessCharaType();
  enemy.m_nOpt28 = kEnemyGroup;
  enemy.m_nMaxHp = bomb ? 1 : 1000;
  setup.charas['C'] = enemy;
  cCharaType friendly = HarnessCharaType();
  friendly.m_nOpt28 = kFriendGroup;
  friendly.m_nMaxHp = 1000;
  setup.charas['F'] = friendly;
  setup.addStandIns = AddStagePlayServices;
  return setup;
}

void BM_HitPassFrame(benchmark::State& state, eCrowd crowd) {
  cHooksGuard<cHarnessPlugins> plugins(SetHarnessPlugins, WithStagePlay(CurrentHarnessPlugins()));
  double hit = 0;
  double tries = 0;
  double work = 0;
  double stopped = 0;
  for (auto _ : state) {
    state.PauseTiming();
    cStageHarness h(CrowdSetup(crowd));
    cStageState& stage = h.Stage();
    g_HeroList[0].m_bActive = 1;
    const cDblRect spot = {1000, 1000, 1031, 1031};
    for (cChara& chara : g_CharaList) {
      chara.m_bActive = chara.m_bActing = 1;
      GiveFlow(chara, crowd == eCrowd::kBodiesOnOneSpot ? 6 : 9, crowd == eCrowd::kBombDeathFlows);
      if (crowd == eCrowd::kPiercingThroughCrowd) chara.m_ShotBox.rect = spot;
      if (crowd == eCrowd::kBodiesOnOneSpot) chara.m_CharaBox.rect = spot;
    }
    if (crowd == eCrowd::kBombOneShot || crowd == eCrowd::kBomb300Shots || crowd == eCrowd::kBombDeathFlows) {
      // The first ten rows: 2,000 enemies.
      std::vector<cChara*> struck;
      for (cChara& chara : g_CharaList)
        if (struck.size() < 2000) struck.push_back(&chara);
      if (crowd != eCrowd::kBomb300Shots) {
        cDblRect blast = struck.front()->m_ShotBox.rect;
        for (const cChara* chara : struck) {
          const cDblRect& r = chara->m_ShotBox.rect;
          blast = {std::min(blast.left, r.left), std::min(blast.top, r.top), std::max(blast.right, r.right),
                   std::max(blast.bottom, r.bottom)};
        }
        AddShot(stage, h.Hero(), blast, 1);
      } else {
        for (size_t i = 0; i < struck.size(); i += 7) {
          cDblRect r = struck[i]->m_ShotBox.rect;
          r.right = struck[std::min(i + 6, struck.size() - 1)]->m_ShotBox.rect.right;
          AddShot(stage, h.Hero(), r, 1);
        }
      }
    }
    if (crowd == eCrowd::kPiercingThroughCrowd)
      for (int i = 0; i < 3000; ++i) AddShot(stage, h.Hero(), spot, 0);
    stage.m_nFrameCount = 1;
    const uint64_t triesBefore = FlowStartTries();
    state.ResumeTiming();
    ResolveHits(stage);
    state.PauseTiming();
    int defeated = 0;
    for (const cChara& chara : g_CharaList) defeated += chara.m_bDead != 0;
    hit = defeated;
    tries = static_cast<double>(FlowStartTries() - triesBefore);
    work = static_cast<double>(stage.m_MadeInFrame.nHitWork);
    stopped = stage.m_MadeInFrame.bHitStopSaid;
    state.ResumeTiming();
  }
  state.counters["defeated"] = hit;
  state.counters["flows_tried"] = tries;
  state.counters["hit_work"] = work;
  state.counters["work_ran_out"] = stopped;
}
BENCHMARK_CAPTURE(BM_HitPassFrame, bomb_one_shot, eCrowd::kBombOneShot)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HitPassFrame, bomb_300_shots, eCrowd::kBomb300Shots)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HitPassFrame, bomb_death_flows, eCrowd::kBombDeathFlows)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HitPassFrame, piercing_through_crowd, eCrowd::kPiercingThroughCrowd)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HitPassFrame, bodies_on_one_spot, eCrowd::kBodiesOnOneSpot)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
