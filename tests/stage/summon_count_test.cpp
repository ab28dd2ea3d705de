// The counts the summons and "消滅" store into flow variable A when asked: the living characters
// (inside the active area, not vanished, with life) after the command less those before, and the
// active blocks after less those before. Characters summoned in the current sub-step have not been
// through the activity pass yet; they count when they would be active there.
#include <gtest/gtest.h>

#include <string>

#include <vector>

#include "core/numbers.h"
#include "data/cond_bytes.h"
#include "flow/expression.h"
#include "flow/living_charas.h"
#include "flow/object_cmds.h"
#include "objects/play_objects.h"
#include "objects/stage_state.h"
#include "stage/activity_pass.h"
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
           // The map's count is kept as cells change: the three erased again go from it.
           Case{"blocks erased",
                {FileCmd(kFileCmdSummonBlock, {0}, "", ThreeAbove(1)),
                 FileCmd(kFileCmdSummonBlock, {1}, "",
                         PatternSettings({{1, 3}, {3, 2}, {5, 6}, {58, 1}, {59, 1}, {60, 1}}))},
                -3},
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

// The living count is kept as characters change, not walked: each way a character stops counting
// (its life taken, vanished by a command, its life set by a code text, its appearance failing in the
// activity pass) shows in the very next count.
TEST_F(StageFilePlay, TheLivingCountFollowsEachWayACharacterStopsCounting) {
  cStageBytes s = Stage(20, 8, 8, 6, {});
  for (int16_t column : {2, 4, 12, 14}) s.charas.push_back(CharaWithFlows(1, column, 6));
  // The last appears only while stage variable 5 is below 1.
  cTypeBytes shy;
  shy.fields = {{13, 1}, {26, 1}, {35, 1}, {39, 10}};
  shy.cellX = 16;
  shy.cellY = 6;
  shy.cellValue = -1;
  CondFields below;
  below.kind = 2;  // a stage variable
  below.varIndex = 5;
  below.op = 5;  // less than
  below.operand = 1;
  shy.conds = {CondBody(986, below)};
  s.charas.push_back(TypeBody('c', 986, shy));
  ASSERT_TRUE(SetUp(s));
  Play(1);
  cStageState& stage = *g_lpSceneStage;
  std::vector<cChara*> enemies;
  for (cChara& chara : g_CharaList) enemies.push_back(&chara);
  ASSERT_EQ(enemies.size(), 5u);
  EXPECT_EQ(CountLivingInGroups(stage), 6);  // the hero too
  EXPECT_EQ(CountLivingCharas(stage), 5);

  enemies[0]->ChangeHP(-10, 1, 0);
  EXPECT_EQ(CountLivingCharas(stage), 4) << "life taken";
  DefeatByCommand(*enemies[1], g_HeroList[0]);
  EXPECT_EQ(CountLivingCharas(stage), 3) << "vanished";
  EvalCode("my.hp = 0", *enemies[2]);
  EXPECT_EQ(CountLivingCharas(stage), 2) << "life set by a code text";
  stage.m_anStageVars[5] = 1;
  StepActivity(stage);
  EXPECT_EQ(CountLivingCharas(stage), 1) << "no longer appearing";
  EXPECT_EQ(CountLivingInGroups(stage), 2);
  EXPECT_TRUE(LivingTallyMatchesCharas(stage));
  EvalCode("my.hp = 0", g_HeroList[0]);
  EXPECT_EQ(CountLivingInGroups(stage), 1) << "the hero's life set by a code text";
}

// A character summon that stores no count (P0 0) counts nothing: the living are those the activity
// pass found active, a count that draws no random numbers. After a summon of three characters whose
// appearance tests a random number, a second summon leaves the stage's random numbers as it found
// them: the code text after it draws what it draws when the characters test nothing.
TEST_F(StageFilePlay, ASummonStoringNoCountDrawsNoRandomNumbers) {
  CondFields random;
  random.kind = 4;         // a status condition
  random.rightSource = 1;  // against a random number
  random.randHigh = 9;
  random.leftWhich = 1;  // the character's life
  random.op = 2;
  const std::vector<uint8_t> summon = FileCmd(kFileCmdSummonChara, {0}, "", ThreeAbove());
  std::vector<int32_t> drawn;
  for (const bool testsRandom : {false, true}) {
    cStageBytes s =
        Stage(20, 8, 8, 6, {FileFlow(kFileTriggerAlways, {summon, summon, CodeCmd("S1 = rand(0, 30000)")})});
    cTypeBytes summoned;
    summoned.fields = {{13, 1}, {26, 1}, {35, 1}, {39, 10}};
    summoned.cellValue = -1;
    if (testsRandom) summoned.conds = {CondBody(986, random)};
    s.palCharas = {TypeBody('c', 986, summoned)};
    ASSERT_TRUE(SetUp(s));
    QcSrand(4321);
    Play(1);
    ASSERT_EQ(g_CharaList.size(), 6u);
    drawn.push_back(StageVar(1));
  }
  EXPECT_EQ(drawn[1], drawn[0]);
}

}  // namespace
