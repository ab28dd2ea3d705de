// Flows that start flows before the stage starts: a before-stage-start flow runs its commands at
// once when it is started, also when a flow operation of another such run starts it. A chain of
// different flows runs each flow once, in order; a flow that starts itself, or flows that start each
// other, are cut where the nesting grows too deep, reported in the report log, and the stage plays on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/cond_bytes.h"
#include "stage_file_play.h"

namespace {

constexpr int kStart = 0;
constexpr int kThisFlow = 0;
constexpr int kEveryOtherFlow = 1;
constexpr int kFlowById = 2;

using FlowOpFlows = std::vector<std::vector<uint8_t>>;

// "フローの操作" "開始" of "このフロー" that runs only while the stage variable is below the bound.
std::vector<uint8_t> StartThisFlowWhileBelow(int32_t bound, int32_t stageVar = 2) {
  CondFields below;
  below.kind = 2;  // a stage variable
  below.varIndex = stageVar;
  below.op = 5;  // less than
  below.operand = bound;
  // The list: its two bytes (used, every condition must hold), then its one condition.
  cByteBuilder list;
  list.I32(2).U8(1).U8(0).I32(0).I32(1).Bytes(CondBody(986, below));
  cCmdBytes c;
  c.kind = static_cast<int8_t>(kFileCmdFlowOp);
  c.runOn = 1;
  c.params = {kStart, kThisFlow, 0, 0, 0};
  c.condList = list.Get();
  return CmdBody(986, c);
}

class FlowStartNesting : public StageFilePlay {
 protected:
  // The hero with the flows on a small stage, set up and played for a few frames.
  void SetUpAndPlay(FlowOpFlows flows) {
    ASSERT_TRUE(SetUp(Stage(10, 4, 1, 2, std::move(flows))));
    Play(3);
    EXPECT_EQ(Scene().m_nPhase, kStagePhasePlay);
  }
  std::vector<std::string> CutStarts() const { return LogLinesWith("not started"); }
};

// Five before-stage-start flows, each adding 1 to stage variable 2 and starting the next by its id:
// the first runs the whole chain inside its own run, and the others, started in this frame, are
// not started again by the set-up's trigger.
TEST_F(FlowStartNesting, AChainOfFlowsStartingTheNextRunsEachFlowOnce) {
  FlowOpFlows flows;
  for (int id = 1; id <= 5; ++id)
    flows.push_back(
        FileFlow(kFileTriggerBeforeStart, {CodeCmd("S2 = S2 + 1"), FlowOpCmd(kStart, kFlowById, id + 1)}, id));
  SetUpAndPlay(flows);
  EXPECT_EQ(StageVar(2), 5);
  EXPECT_TRUE(CutStarts().empty());
}

// A flow that starts itself while a condition holds ends by itself: it runs once per start, each
// start inside the run before it, until the condition fails, and nothing is cut.
TEST_F(FlowStartNesting, AFlowStartingItselfUntilAConditionFailsRunsEachTime) {
  SetUpAndPlay({FileFlow(kFileTriggerBeforeStart, {CodeCmd("S2 = S2 + 1"), StartThisFlowWhileBelow(200)})});
  EXPECT_EQ(StageVar(2), 200);
  EXPECT_TRUE(CutStarts().empty());
}

// A flow that starts itself, and three flows that each start every other one, would start runs
// inside runs without end: the runs are cut, the report log names the cut flow once a stage (also
// when a flow in play starts the runaway one again every frame), and the stage plays on.
TEST_F(FlowStartNesting, FlowsStartingThemselvesAreCutAndReported) {
  struct Case {
    const char* what;
    FlowOpFlows flows;
    std::string cut;
  };
  const std::vector<uint8_t> selfStarting =
      FileFlow(kFileTriggerBeforeStart, {CodeCmd("S2 = S2 + 1"), FlowOpCmd(kStart, kThisFlow)});
  const std::vector<uint8_t> othersStarting =
      FileFlow(kFileTriggerBeforeStart, {CodeCmd("S2 = S2 + 1"), FlowOpCmd(kStart, kEveryOtherFlow)});
  const std::vector<uint8_t> startingFlow7 = FileFlow(kFileTriggerAlways, {FlowOpCmd(kStart, kFlowById, 7)});
  const std::vector<uint8_t> selfStarting7 =
      FileFlow(kFileTriggerBeforeStart, {CodeCmd("S2 = S2 + 1"), FlowOpCmd(kStart, kThisFlow)}, 7);
  for (const Case& c : {Case{"itself", {selfStarting}, "flow 0 of character 0 "},
                        Case{"each other", {othersStarting, othersStarting, othersStarting}, "of character 0 "},
                        Case{"in play", {startingFlow7, selfStarting7}, "flow 1 of character 0 "}}) {
    const size_t before = CutStarts().size();
    SetUpAndPlay(c.flows);
    const std::vector<std::string> cut = CutStarts();
    ASSERT_EQ(cut.size(), before + 1) << c.what;
    EXPECT_NE(cut.back().find(c.cut), std::string::npos) << c.what << ": " << cut.back();
    EXPECT_GT(StageVar(2), 1) << c.what << ": the runs nested before they were cut";
  }
}

// A flow operation on a target's flows that starts a flow which starts itself: the report log names
// the target, whose flow was cut, not the character whose flow operation started it.
TEST_F(FlowStartNesting, ACutFlowOfATargetIsReportedAsTheTargets) {
  constexpr int kTargetSlot1 = 1;
  cStageBytes s =
      Stage(10, 4, 1, 2,
            {FileFlow(kFileTriggerBeforeStart, {CodeCmd("S3 = 5")}),
             FileFlow(kFileTriggerAlways,
                      {CodeCmd("S3 = 0"), FileCmd(kFileCmdFlowOp, {kStart, kFlowById, 7, kTargetSlot1, 0})})});
  // The other character's flow 7 starts itself while stage variable 3 is below 1: once in set-up, where
  // the hero's flow has made it 5, and without end once the hero's flow in play has made it 0.
  s.charas.push_back(CharaWithFlows(
      1, 4, 2, {FileFlow(kFileTriggerBeforeStart, {CodeCmd("S2 = S2 + 1"), StartThisFlowWhileBelow(1, 3)}, 7)}));
  ASSERT_TRUE(SetUp(s));
  ASSERT_EQ(g_CharaList.size(), 1u);
  cCharaBase& hero = g_HeroList.front();
  cCharaBase& other = g_CharaList.front();
  ASSERT_NE(hero.m_nNumber, other.m_nNumber);
  hero.SetTarget(0, &other);
  EXPECT_TRUE(CutStarts().empty());
  Play(2);
  const std::vector<std::string> cut = CutStarts();
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_NE(cut[0].find("flow 0 of character " + std::to_string(other.m_nNumber) + " "), std::string::npos) << cut[0];
  EXPECT_GT(StageVar(2), 2) << "the runs nested before they were cut";
}

}  // namespace
