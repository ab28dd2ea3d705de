// The counts the summons and "消滅" store into flow variable A when asked: the living characters
// (inside the active area, not vanished, with life) after the command less those before, and the
// active blocks after less those before. Characters summoned in the current sub-step have not been
// through the activity pass yet; they count when they would be active there.
#include <gtest/gtest.h>

#include <string>

#include <vector>

#include "stage_file_play.h"

namespace {

// Three summons in a row above the summoner, 48 dots apart (each in a cell of its own), of a type of
// the stage palette.
std::vector<uint8_t> ThreeAbove(int type = 0) { return PatternSettings({{1, 3}, {3, 2}, {5, 6}, {58, 1}, {59, type}}); }

TEST_F(StageFilePlay, SummonsAndVanishStoreTheCountOfWhatTheyMadeOrTook) {
  struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> cmds;
    int32_t count;
  };
  const std::vector<uint8_t> summonCharas = FileCmd(kFileCmdSummonChara, {0}, "", ThreeAbove());
  for (const Case& c : {
           Case{"characters", {FileCmd(kFileCmdSummonChara, {1}, "", ThreeAbove())}, 3},
           Case{"blocks", {FileCmd(kFileCmdSummonBlock, {1}, "", ThreeAbove(1))}, 3},
           // The summoner's descendants, counted: the three just summoned go.
           Case{"vanished", {summonCharas, FileCmd(kFileCmdVanish, {2, 0, 0, 1})}, 3},
       }) {
    std::vector<std::vector<uint8_t>> cmds = {CodeCmd("fA = 50")};
    cmds.insert(cmds.end(), c.cmds.begin(), c.cmds.end());
    cmds.push_back(CodeCmd("S1 = fA"));
    ASSERT_TRUE(SetUp(Stage(20, 8, 8, 6, {FileFlow(kFileTriggerAlways, cmds)}))) << c.what;
    Play(1);
    EXPECT_EQ(StageVar(1), c.count) << c.what;
  }
}

}  // namespace
