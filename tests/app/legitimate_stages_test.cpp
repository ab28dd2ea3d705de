// Legitimate stages: stages a designer builds on purpose, far larger or deeper than the small ones of
// the other tests but well within what the game held on an ordinary machine: thousands of placed
// enemies, block characters and coins, enemies patrolling with "ループ" 999 times, enemies of many
// plain commands, repeats of a hundred thousand, flows that start themselves until a variable
// reaches its count, deep groups in a code text, a boss summoning a thousand minions at once. Each is
// played whole by qc4 --test-play, headless, as its own process, and must play exactly as the game
// computes it: every placement made, every repeat and loop run to its count, every summoned minion
// made and running, nothing cut. A run is bounded in time and memory as the hostile stages are (a run
// past a bound is killed and fails its case); its peak resident memory and processor time are
// reported with its case.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/designed_stages.h"
#include "app/stage_runs.h"
#include "test_support/program_run.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;

// A namespace of this file's own: its test program compiles several test files as one.
namespace legitimate_stages_test {
namespace {

using namespace designed_stages;
using namespace stage_runs;

// What a trace value must be at a play frame (kAnyValue: anything).
using cExpected = int64_t (*)(int playFrame);

template <int64_t kValue>
int64_t AtFirstFrame(int playFrame) {
  return playFrame == 1 ? kValue : kAnyValue;
}
template <int64_t kValue>
int64_t Always(int) {
  return kValue;
}
// Common variable 2 counts the laps of kEnemies patrols: each enemy ends a lap (and counts it) in the
// play frame after its second walk ends, 1 + kLapFrames, 1 + 2 kLapFrames, ...
template <int64_t kEnemies>
int64_t LapsOf(int playFrame) {
  return kEnemies * ((playFrame - 1) / kLapFrames);
}
// The characters besides the kBosses bosses: none before their summons at play frame kAt, kMinions in
// all from that frame on.
template <int64_t kMinions, int64_t kBosses = 1, int kAt = kSummonFrame>
int64_t BossAndMinions(int playFrame) {
  return kBosses + (playFrame >= kAt ? kMinions : 0);
}
// Each minion adds 1 to common variable 2 in its first frame of acting: the frame after the summon at
// play frame kAt, as the summon's frame had found which characters act before they were made.
template <int64_t kMinions, int kAt = kSummonFrame>
int64_t MinionsRun(int playFrame) {
  return playFrame > kAt ? kMinions : 0;
}

// Common variable 2 counts the laps of kMinions patrols begun in the frame after the summon: each
// lap is two waits of a tenth of a second, counted in the frame after its second wait ends.
template <int64_t kMinions>
int64_t MinionLapsOf(int playFrame) {
  return playFrame > kSummonFrame ? kMinions * ((playFrame - kSummonFrame - 1) / kLapFrames) : 0;
}

struct cLegitCase {
  const char* name;
  cBytes (*stage)();
  int playFrames;             // play frames the run must reach (the frame limit then ends it in play)
  cExpected chars = nullptr;  // characters besides the hero
  cExpected items = nullptr;
  cExpected commonVar1 = nullptr;
  cExpected commonVar2 = nullptr;
  int groundTop = 0;  // when set, the hero stands on ground placed under it: its y stays above this
  cExpected commonVar3 = nullptr;
};

// GoogleTest names a failed case by its name.
void PrintTo(const cLegitCase& c, std::ostream* os) { *os << c.name; }

// Frames before the first play frame of a test play: set-up and the stage's intro.
constexpr int kFramesBeforePlay = 11;

class LegitimateStageTest : public testing::TestWithParam<cLegitCase> {
 protected:
  // Every run compares the counts it keeps as the stage changes with walks, after every play frame.
  static void SetUpTestSuite() { setenv("QC4_CHECK_KEPT_COUNTS", "1", 1); }

  // One demo game for the suite's cases, which run one after another.
  static fs::path Game() {
    const fs::path game = TestTempDir() / "legitimate_game";
    const bool made = fs::exists(game / "data" / "System.dat") || MakeDemoGame(game);
    EXPECT_TRUE(made) << "qc4-make-demo failed";
    return game;
  }
};

// The hero's y in a trace line.
double HeroY(const std::string& line) {
  const std::string hero = line.substr(line.find("\"hero\":"));
  return std::stod(hero.substr(hero.find("\"y\":") + 4));
}

// Where the trace differs from what the case computes, one line each; empty when it agrees.
std::string TraceFaults(const cLegitCase& c, const std::vector<std::string>& trace, int frames) {
  std::string faults;
  auto fault = [&](bool bad, const std::string& what) {
    if (bad) faults += what + "\n";
  };
  const int64_t lastFrame = trace.empty() ? 0 : TraceValue(trace.back(), "frame");
  const int64_t lastPlayFrame = trace.empty() ? 0 : TraceValue(trace.back(), "play_frame");
  fault(lastFrame != frames || lastPlayFrame < c.playFrames,
        "the play ended before the frame limit, after frame " + std::to_string(lastFrame) + " (play frame " +
            std::to_string(lastPlayFrame) + " of " + std::to_string(c.playFrames) + ")");
  if (c.groundTop != 0)
    for (const std::string& line : trace) {
      const double y = HeroY(line);
      if (y < c.groundTop) continue;
      fault(true, "the hero fell through the ground at play frame " + std::to_string(TraceValue(line, "play_frame")) +
                      ": y " + std::to_string(y));
      break;
    }
  const struct {
    const char* what;
    cExpected expected;
    const char* key;
    int element;
  } checks[] = {{"characters", c.chars, "chars", 0},
                {"items", c.items, "items", 0},
                {"common variable 1", c.commonVar1, "vars", 1},
                {"common variable 2", c.commonVar2, "vars", 2},
                {"common variable 3", c.commonVar3, "vars", 3}};
  for (const auto& check : checks) {
    if (!check.expected) continue;
    // The first play frame that disagrees: later ones follow from it.
    for (const std::string& line : trace) {
      const int playFrame = static_cast<int>(TraceValue(line, "play_frame"));
      const int64_t expected = check.expected(playFrame);
      const int64_t value = TraceValue(line, check.key, check.element);
      if (expected == kAnyValue || value == expected) continue;
      fault(true, std::string(check.what) + " at play frame " + std::to_string(playFrame) + ": " +
                      std::to_string(value) + ", not " + std::to_string(expected));
      break;
    }
  }
  return faults;
}

TEST_P(LegitimateStageTest, PlaysWhole) {
  const cLegitCase& c = GetParam();
  const fs::path game = Game();
  const std::string file = std::string("legitimate_") + c.name + ".stg4";
  WriteBytes(game / "data" / "stg4" / (file + "_000"), c.stage());
  const fs::path tracePath = TestTempDir() / (std::string(c.name) + ".trace");
  const int frames = kFramesBeforePlay + c.playFrames;
  const cRunResult run =
      RunBounded(TestPlayArgs(game, file, frames, tracePath), TestTempDir() / (std::string(c.name) + ".out"));
  // The run's cost, beside the case's result: what a change to stage set-up or play makes of it.
  RecordProperty("peak_resident_MB", std::to_string(run.peakKb / 1024));
  RecordProperty("processor_seconds", std::to_string(run.processorSeconds));
  std::printf("[   cost   ] %s: %.1f s of processor time, %ld MB peak resident\n", c.name, run.processorSeconds,
              run.peakKb / 1024);
  std::string faults = RunFaults(run);
  if (!Killed(run)) {
    if (run.output.find("qc4: stage not finished after") == std::string::npos)
      faults += "the frame limit did not end the play\n";
    if (run.output.find("kept counts differ") != std::string::npos) faults += "a kept count differs from a walk\n";
    faults += TraceFaults(c, Lines(readFile(tracePath)), frames);
  }
  EXPECT_TRUE(faults.empty()) << faults << "qc4's output:\n" << OutputShown(run.output);
}

std::string CaseName(const testing::TestParamInfo<cLegitCase>& info) { return info.param.name; }

// --- Placements: every one is made at set-up ---

const cLegitCase kPlacementCases[] = {
    {"SixThousandEnemies", [] { return PlacedEnemies(6000, 600, 30); }, 1, AtFirstFrame<6000>},
    {"BrickWallOfSixThousandBlockCharacters", [] { return BrickWall(6000, 600, 30); }, 1, AtFirstFrame<6000>},
    {"TwelveThousandCoins", [] { return PlacedCoins(12000, 600, 30); }, 1, nullptr, AtFirstFrame<12000>},
    // 1000 x 60 cells: 20,000 blocks of ground and platforms, 6,000 enemies standing on them, 12,000
    // coins between.
    // 20 play frames: the hero, placed above the ground, falls onto it and stands.
    {"DesignedStage", [] { return DesignedStage(); }, 20, AtFirstFrame<6000>, AtFirstFrame<12000>, nullptr, nullptr,
     GroundTopDots()},
};
INSTANTIATE_TEST_SUITE_P(Placements, LegitimateStageTest, testing::ValuesIn(kPlacementCases), CaseName);

// --- Flows in play: every enemy runs its whole flow, lap by lap ---

const cLegitCase kPlayCases[] = {
    // "ループ" 999 over a walk left and a walk right of 6 frames each and the lap's count: three laps
    // in 40 play frames, each enemy's counted in the frame after it ends.
    {"PatrolsOf150Enemies", [] { return PatrollingEnemies(150); }, 40, Always<150>, nullptr, nullptr, LapsOf<150>},
    {"PatrolsOf1000Enemies", [] { return PatrollingEnemies(1000); }, 40, Always<1000>, nullptr, nullptr, LapsOf<1000>},
    // 90 commands each, the first counting the enemy's run in common variable 2, the others a frame
    // each: every enemy is made and runs its flow from the first play frame on.
    {"EnemiesOf90PlainCommands", [] { return EnemiesOfPlainCommands(3000, 90); }, 20, Always<3000>, nullptr, nullptr,
     Always<3000>},
    // 1000 minions of 200 commands each, summoned in one frame: all made in that frame, each running
    // its flow once.
    {"BossSummoningAThousandMinions", [] { return SummoningBoss(1000, MinionOfPlainCommands(200)); }, 12,
     BossAndMinions<1000>, nullptr, nullptr, MinionsRun<1000>},
    // The same boss summoning 248 minions that patrol with "ループ" 999 over two waits: half a million
    // commands written out in that frame, every minion made and running.
    {"BossSummoningPatrollingMinions", [] { return SummoningBoss(248, PatrollingMinion(999)); }, 12,
     BossAndMinions<248>, nullptr, nullptr, MinionsRun<248>},
    // 600 minions patrolling with "ループ" 666 over two waits and a lap's count, some two thousand
    // commands each, summoned in one frame: every minion made, each counting its laps.
    {"BossSummoning600PatrollingMinions", [] { return SummoningBoss(600, LapCountingMinion(666)); }, 40,
     BossAndMinions<600>, nullptr, nullptr, MinionLapsOf<600>},
    // Five bosses each summoning 400 minions of 300 commands in play frame 1: all 2,005 characters
    // made in that frame, every minion running its flow from the next.
    {"FiveBossesSummoning400MinionsEach", [] { return SummoningBosses(5, 400, MinionOfPlainCommands(300)); }, 12,
     BossAndMinions<2000, 5, 1>, nullptr, nullptr, MinionsRun<2000, 1>},
};
INSTANTIATE_TEST_SUITE_P(Flows, LegitimateStageTest, testing::ValuesIn(kPlayCases), CaseName);

// --- Searches: every search of a frame answers, as the walk of its list would ---

constexpr int kSearchingEnemies = 5000;
int64_t TargetsAsTheWalkFinds(int) {
  static const int64_t sum = TargetPlacesSum(kSearchingEnemies);
  return sum;
}

const cLegitCase kSearchCases[] = {
    // 5,000 enemies each setting target 1 to the nearest other enemy in the first play frame: each
    // finds one (common variable 1 sums the stored results, 1 each) and the one the walk finds
    // (common variable 2 sums the targets' places relative to the enemies).
    {"FiveThousandEnemiesSettingNearestTargets", [] { return EnemiesSettingTargets(kSearchingEnemies); }, 3,
     Always<kSearchingEnemies>, nullptr, Always<kSearchingEnemies>, TargetsAsTheWalkFinds},
};
INSTANTIATE_TEST_SUITE_P(Searches, LegitimateStageTest, testing::ValuesIn(kSearchCases), CaseName);

// --- Counts: each summon and "消滅" stores what it changed, on any map and among any crowd ---

const cLegitCase kCountCases[] = {
    // 3000 x 2500 cells, 7,521 blocks: three block summons in play frame 1 store 1 (one block into an
    // empty cell), 2 (a row of three around it) and 0 (the first cell again, now holding a block).
    {"BlockSummonsOnSevenMillionCells", [] { return BlockSummonsOnALargeMap(7521); }, 2, nullptr, nullptr, Always<1>,
     Always<2>, 0, Always<0>},
    // 3000 enemies, each summoning a minion (it counts: summoned in the sub-step, its appearance holds)
    // and then making it vanish, in play frame 1: each stores 1 both times, and the minions are gone.
    {"ThreeThousandEnemiesCountingTheLiving", [] { return CrowdCountingTheLiving(3000); }, 2, Always<3000>, nullptr,
     nullptr, Always<3000>, 0, Always<3000>},
};
INSTANTIATE_TEST_SUITE_P(Counts, LegitimateStageTest, testing::ValuesIn(kCountCases), CaseName);

// --- Items: the passes look only at the items that may act, as a walk over all of them would ---

const cLegitCase kItemCases[] = {
    // Items taken as the hero falls past them and while it stands on them, items present only while
    // a variable is low (some for good once it was), summoned items that last two tenths: 60 play
    // frames, the items the passes keep compared with a walk after every frame.
    {"ItemsComingAndGoing", [] { return ItemsComingAndGoing(); }, 60},
};
INSTANTIATE_TEST_SUITE_P(Items, LegitimateStageTest, testing::ValuesIn(kItemCases), CaseName);

// --- Before the stage starts: repeats, loops and groups run to their counts ---

const cLegitCase kBeforeStartCases[] = {
    {"RepeatOf10000CodeTexts", [] { return RepeatedCodeBeforeStart(10000); }, 2, nullptr, nullptr, Always<10000>},
    {"RepeatOf100000CodeTexts", [] { return RepeatedCodeBeforeStart(100000); }, 2, nullptr, nullptr, Always<100000>},
    // A flow adding 1 to C1 and starting itself while C1 < N runs N times, each start inside the run
    // before it.
    {"FlowStartingItself300Times", [] { return SelfStartingLoop(300); }, 2, nullptr, nullptr, Always<300>},
    {"FlowStartingItself1000Times", [] { return SelfStartingLoop(1000); }, 2, nullptr, nullptr, Always<1000>},
    {"FlowStartingItself10000Times", [] { return SelfStartingLoop(10000); }, 2, nullptr, nullptr, Always<10000>},
    // 20 characters, each starting its own flow again while its variable 1 is below 250.
    {"TwentyCharactersStartingThemselves250Times", [] { return CharactersStartingThemselves(20, 250); }, 2, nullptr,
     nullptr, Always<5000>},
    // "C1 = (((...1...)))".
    {"GroupsNested64Deep", [] { return NestedGroups(64); }, 2, nullptr, nullptr, Always<1>},
    {"GroupsNested1000Deep", [] { return NestedGroups(1000); }, 2, nullptr, nullptr, Always<1>},
    {"GroupsNested100000Deep", [] { return NestedGroups(100000); }, 2, nullptr, nullptr, Always<1>},
};
INSTANTIATE_TEST_SUITE_P(BeforeStart, LegitimateStageTest, testing::ValuesIn(kBeforeStartCases), CaseName);

}  // namespace
}  // namespace legitimate_stages_test
