// A stage's characters, items and shots are bounded by its memory and by what a frame may make: a
// flow that summons or fires 127 x 128 of them every frame makes them all, fills the stage's memory
// ledger and no further, and the report log says so once a stage. The ledger is made small here, so
// that it fills in a frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "objects/object_bounds.h"
#include "objects/play_objects.h"
#include "objects/shot.h"
#include "stage_file_play.h"

namespace {

// 128 patterns of 127 in a row, all on one spot 96 dots right of the summoner at its height (a gap
// of -1 half-block cancels the row's step), of the stage palette's first type.
std::vector<uint8_t> EndlessPattern() {
  return PatternSettings({{1, 127}, {3, -1}, {5, 3}, {13, 127}, {14, 96}, {26, 1}, {58, 1}});
}

// Play's summons and shots are bounded by memory and a frame's work, not by how many the stage holds:
// a frame makes a whole pattern of 127 x 128, far more than a few thousand, and the next frames more.
TEST_F(StageFilePlay, AFrameMakesAWholePatternWhateverTheStageHolds) {
  struct Case {
    const char* what;
    int kind;
    std::function<size_t()> count;
  };
  constexpr size_t kPattern = 127 * 128;
  for (const Case& c : {
           Case{"items", kFileCmdSummonItem, [] { return g_ItemList.size(); }},
           Case{"characters", kFileCmdSummonChara, [] { return g_CharaList.size(); }},
           Case{"shots", kFileCmdShot, [] { return g_lpSceneStage->m_ShotList.size(); }},
       }) {
    const std::vector<uint8_t> cmd = FileCmd(c.kind, {0}, "", EndlessPattern());
    ASSERT_TRUE(SetUp(Stage(40, 8, 8, 6, {FileFlow(kFileTriggerAlways, {cmd})}))) << c.what;
    const size_t placed = c.count();
    for (int frame = 0; frame < 3 && c.count() == placed; ++frame) Play(1);
    EXPECT_EQ(c.count(), placed + kPattern) << c.what;
    Play(1);
    EXPECT_GT(c.count(), placed + kPattern) << c.what;
    EXPECT_TRUE(LogLinesWith("as many as play may make").empty()) << c.what;
  }
}

TEST_F(StageFilePlay, SummonsAndShotsStopAtTheStagesMemory) {
  struct Case {
    const char* what;
    int kind;
    std::function<size_t()> count;
  };
  for (const Case& c : {
           Case{"items", kFileCmdSummonItem, [] { return g_ItemList.size(); }},
           Case{"characters", kFileCmdSummonChara, [] { return g_CharaList.size(); }},
           Case{"shots", kFileCmdShot, [] { return g_lpSceneStage->m_ShotList.size(); }},
       }) {
    g_PlayObjects.m_nStageMemoryLimit = int64_t{1} << 20;
    const size_t said = LogLinesWith("the stage's memory holds").size();
    const std::vector<uint8_t> cmd = FileCmd(c.kind, {0}, "", EndlessPattern());
    ASSERT_TRUE(SetUp(Stage(40, 8, 8, 6, {FileFlow(kFileTriggerAlways, {cmd})}))) << c.what;
    // The first frames fill the stage's memory; the next make no more.
    Play(3);
    const size_t full = c.count();
    EXPECT_GT(full, 100u) << c.what;
    Play(2);
    EXPECT_EQ(c.count(), full) << c.what;
    EXPECT_EQ(LogLinesWith("the stage's memory holds").size(), said + 1) << c.what;
    g_PlayObjects.m_nStageMemoryLimit = kStageMemoryLimit;
  }
}

}  // namespace
