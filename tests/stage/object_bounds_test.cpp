// A stage holds a bounded number of characters, items and shots: a flow that summons or fires
// 127 x 128 of them every frame fills the stage up to the bound and no further, and the report log
// says so once a stage.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "objects/object_bounds.h"
#include "objects/shot.h"
#include "stage_file_play.h"

namespace {

// 128 patterns of 127 in a row, all on one spot 96 dots right of the summoner at its height (a gap
// of -1 half-block cancels the row's step), of the stage palette's first type.
std::vector<uint8_t> EndlessPattern() {
  return PatternSettings({{1, 127}, {3, -1}, {5, 3}, {13, 127}, {14, 96}, {26, 1}, {58, 1}});
}

TEST_F(StageFilePlay, SummonsAndShotsStopAtTheStagesBound) {
  struct Case {
    const char* what;
    int kind;
    std::function<size_t()> count;
    size_t bound;
  };
  for (const Case& c : {
           Case{"items", kFileCmdSummonItem, [] { return g_ItemList.size(); }, kMaxStageItems},
           Case{"characters", kFileCmdSummonChara, [] { return g_CharaList.size(); }, kMaxStageCharas},
           Case{"shots", kFileCmdShot, [] { return g_lpSceneStage->m_ShotList.size(); }, kMaxStageShots},
       }) {
    const size_t said = LogLinesWith("as many as it can").size();
    const std::vector<uint8_t> cmd = FileCmd(c.kind, {0}, "", EndlessPattern());
    ASSERT_TRUE(SetUp(Stage(40, 8, 8, 6, {FileFlow(kFileTriggerAlways, {cmd})}))) << c.what;
    // The first frame fills the stage; the second makes no more.
    Play(1);
    EXPECT_EQ(c.count(), c.bound) << c.what;
    Play(1);
    EXPECT_EQ(c.count(), c.bound) << c.what;
    EXPECT_EQ(LogLinesWith("as many as it can").size(), said + 1) << c.what;
  }
}

}  // namespace
