// The bytes the characters hold, kept beside their list for the stage's memory ledger, against a walk
// over the list after every play frame (QC4_CHECK_KEPT_COUNTS): stages whose characters change what
// they hold in every way a stage can, each played whole by qc4 --test-play, headless. A change that
// marks no character as changed leaves its count stale, and the check says so. The same check finds
// a gauge shown or an area condition read that drawing's flags were not told of.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "app/designed_stages.h"
#include "app/stage_runs.h"
#include "test_support/program_run.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;

// A namespace of this file's own: its test program compiles several test files as one.
namespace kept_chara_bytes_test {
namespace {

using namespace designed_stages;
using namespace stage_runs;

constexpr int kCmdAnimeSet = 27;  // "基本アニメセットの変更"
constexpr int kCmdRunAnime = 28;  // "アニメの実行": P0 the animation, P1 1 to remove its overlays
constexpr int kCmdVanish = 24;    // "消滅"
constexpr int kOpStart = 0;       // the operations of "フローの操作"
constexpr int kOpStop = 1;
constexpr int kOpRemove = 4;
constexpr int kWhichAllOthers = 1;
constexpr int kPatrolFlowId = 2;

// `count` flying enemies acting wherever they are, each with these flows.
cBytes EnemiesWith(int count, const cByteList& flows) {
  constexpr int kColumns = 40, kRows = 12;
  cStageBytes s = FloorStage(kColumns, kRows);
  PlaceEnemies(s, count, kColumns, kRows, flows, {{kFieldActivityRange, kEverywhere}, {kFieldMoveMode, 1}});
  return StageOf(s);
}

// A patrol of its own id, showing an animation over the character, which the flow operations of the
// others stop, start and remove.
cBytes Patrol() {
  return Flow(kAlways, {Cmd(kCmdRunAnime, {1, 0}, 1), Walk(kWalkLeft), Walk(kWalkRight), Code("C2 = C2 + 1")},
              kPatrolFlowId);
}

// A flow running while a distance condition holds whose area is always shown: the hero within eight
// blocks around the enemy.
cBytes WhileHeroNearShowingTheArea() {
  CondFields near;
  near.kind = 7;        // distance
  near.leftSource = 1;  // the area always shown
  near.operand = 16;    // half-blocks
  cFlowBytes f;
  f.trigger = static_cast<int8_t>(kAlways);
  f.conds = {CondBody(986, near)};
  f.cmds = {Wait(1)};
  return FlowBody(986, f);
}

struct cWriterCase {
  const char* name;
  cBytes (*stage)();
  int playFrames;
};

void PrintTo(const cWriterCase& c, std::ostream* os) { *os << c.name; }

const cWriterCase kWriterCases[] = {
    // Flows reaching command after command: their states are made as they are reached.
    {"FlowsReachingNewCommands", [] { return EnemiesOfPlainCommands(40, 90); }, 40},
    // Overlay animations started by a command, ended by the animation and removed by a command.
    {"OverlaysStartedEndedAndRemoved",
     [] {
       return EnemiesWith(30, {Flow(kAlways, {Cmd(kCmdRunAnime, {1, 0}, 1), Wait(2), Cmd(kCmdRunAnime, {0, 0}, 1),
                                              Wait(1), Cmd(kCmdRunAnime, {0, 1}, 1), Wait(1)})});
     },
     40},
    // Animation sets changed back and forth.
    {"AnimationSetsChanged",
     [] {
       return EnemiesWith(30,
                          {Flow(kAlways, {Cmd(kCmdAnimeSet, {1}, 1), Wait(1), Cmd(kCmdAnimeSet, {0}, 1), Wait(1)})});
     },
     30},
    // The other characters' flows stopped, started and removed (with their overlays) by each one.
    {"FlowsOfOthersStoppedStartedAndRemoved",
     [] {
       return EnemiesWith(20,
                          {Patrol(), Flow(kAlways, {Wait(3), FlowOp(kOpStop, kWhichAllOthers, kPatrolFlowId), Wait(2),
                                                    FlowOp(kOpStart, kWhichAllOthers, kPatrolFlowId), Wait(4),
                                                    FlowOp(kOpRemove, kWhichAllOthers, kPatrolFlowId), Wait(1)})});
     },
     40},
    // Targets set to the nearest of the crowd: the back-links of the targets.
    {"TargetsSet", [] { return EnemiesSettingTargets(300); }, 4},
    // Minions summoned with their parent's link, patrolling, then the minions made to vanish.
    {"MinionsSummonedAndVanishing", [] { return CrowdCountingTheLiving(300); }, 4},
    {"BossSummoningPatrollingMinions", [] { return SummoningBoss(100, PatrollingMinion(5)); }, 30},
    // Characters vanishing on their own: their parents' and targets' links go with them.
    {"MinionsVanishingOnTheirOwn",
     [] {
       return SummoningBoss(100, {Code("C2 = C2 + 1"), Wait(2), Cmd(kCmdVanish, {0}, 1)});
     },
     20},
    // Life changed by code texts, shown on the gauges until their time runs out, then shown again.
    {"GaugesShownAndRunningOut",
     [] {
       return EnemiesWith(30,
                          {Flow(kAlways, {Code("my.hp = my.hp - 1"), Wait(25), Code("my.hp = my.hp + 1"), Wait(25)})});
     },
     170},
    {"DistanceAreasShown", [] { return EnemiesWith(30, {WhileHeroNearShowingTheArea()}); }, 10},
};

class KeptCharaBytesTest : public testing::TestWithParam<cWriterCase> {
 protected:
  static void SetUpTestSuite() { setenv("QC4_CHECK_KEPT_COUNTS", "1", 1); }

  static fs::path Game() {
    const fs::path game = TestTempDir() / "kept_chara_bytes_game";
    const bool made = fs::exists(game / "data" / "System.dat") || MakeDemoGame(game);
    EXPECT_TRUE(made) << "qc4-make-demo failed";
    return game;
  }
};

TEST_P(KeptCharaBytesTest, KeptBytesEqualAWalkAfterEveryFrame) {
  const cWriterCase& c = GetParam();
  const fs::path game = Game();
  const std::string file = std::string("kept_") + c.name + ".stg4";
  WriteBytes(game / "data" / "stg4" / (file + "_000"), c.stage());
  const fs::path tracePath = TestTempDir() / (std::string(c.name) + ".trace");
  // Set-up and the stage's intro come before the first play frame.
  const int frames = 11 + c.playFrames;
  const cRunResult run =
      RunBounded(TestPlayArgs(game, file, frames, tracePath), TestTempDir() / (std::string(c.name) + ".out"));
  std::string faults = RunFaults(run);
  if (!Killed(run) && run.output.find("kept counts differ") != std::string::npos)
    faults += "a kept count differs from a walk\n";
  EXPECT_TRUE(faults.empty()) << faults << "qc4's output:\n" << OutputShown(run.output);
}

std::string CaseName(const testing::TestParamInfo<cWriterCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Writers, KeptCharaBytesTest, testing::ValuesIn(kWriterCases), CaseName);

}  // namespace
}  // namespace kept_chara_bytes_test
