// Flows that start flows before the stage starts: a before-stage-start flow runs its commands at
// once when it is started, also when a flow operation of another such run starts it. A chain of
// different flows runs each flow once, in order; a flow that starts itself until a condition fails
// runs as many times as the condition lets it, however deep that nests (the deep cases run on a
// thread with a stack as deep as the game's frame threads have); a flow that starts itself without
// end, or flows that start each other, are cut where the work of the set-up or the frame runs out
// (each run started inside another weighing its level on the stack besides its commands), never for
// want of stack, reported in the report log, and the stage plays on.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "data/cond_bytes.h"
#include "objects/nesting_budget.h"
#include "platform/stack_room.h"
#include "stage_file_play.h"

namespace {

// The thread checker keeps no call stack deeper than 65,536 calls, and these nest far deeper: they
// run in the other builds.
[[maybe_unused]] constexpr const char* kTooDeepForTheThreadChecker =
    "nests deeper than the thread checker's call stacks hold";

constexpr int kStart = 0;
constexpr int kThisFlow = 0;
constexpr int kEveryOtherFlow = 1;
constexpr int kFlowById = 2;

using FlowOpFlows = std::vector<std::vector<uint8_t>>;

constexpr int kCommonVarCond = 1;
constexpr int kStageVarCond = 2;
constexpr int kCharaVarCond = 3;

// "フローの操作" "開始" of "このフロー" that runs only while the variable (of the condition kind: common,
// stage or the character's) is below the bound.
std::vector<uint8_t> StartThisFlowWhileBelow(int32_t bound, int32_t stageVar = 2, int kind = kStageVarCond) {
  CondFields below;
  below.kind = static_cast<int8_t>(kind);
  below.varIndex = static_cast<int16_t>(stageVar);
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
  int32_t CommonVar(int i) const { return g_SaveData.m_anCommonVars.at(static_cast<size_t>(i)); }
};

// Runs `body` on a thread with a stack as deep as the threads that run the game's frames have, and
// waits for it: nesting thousands deep needs more than a test thread's stack.
template <class Body>
void OnDeepStack(Body body) {
  std::thread deep = StartDeepStackThread(body);
  deep.join();
}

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
// start inside the run before it, until the condition fails, and nothing is cut, however many times
// that is.
TEST_F(FlowStartNesting, AFlowStartingItselfUntilAConditionFailsRunsEachTime) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << kTooDeepForTheThreadChecker;
#endif

  for (const int32_t times : {200, 300, 1000, 10000}) {
    SCOPED_TRACE(times);
    g_SaveData.m_anCommonVars.at(1) = 0;
    OnDeepStack([&] {
      SetUpAndPlay({FileFlow(kFileTriggerBeforeStart,
                             {CodeCmd("C1 = C1 + 1"), StartThisFlowWhileBelow(times, 1, kCommonVarCond)})});
    });
    EXPECT_EQ(CommonVar(1), times);
    EXPECT_TRUE(CutStarts().empty());
  }
}

// Twenty characters each start their flow again while their own counter is below 250, adding 1 to a
// common counter each time: the set-up runs all 5000, none cut by how many the set-up nests in all.
TEST_F(FlowStartNesting, ManyCharactersEachStartingTheirFlowInALoopRunEveryTime) {
  const std::vector<uint8_t> counting = FileFlow(
      kFileTriggerBeforeStart, {CodeCmd("C1 = C1 + 1 v1 = v1 + 1"), StartThisFlowWhileBelow(250, 1, kCharaVarCond)});
  cStageBytes s = Stage(24, 4, 1, 2, {counting});
  for (int16_t column = 3; column < 22; ++column) s.charas.push_back(CharaWithFlows(1, column, 2, {counting}));
  g_SaveData.m_anCommonVars.at(1) = 0;
  OnDeepStack([&] {
    ASSERT_TRUE(SetUp(s));
    Play(2);
  });
  ASSERT_EQ(g_CharaList.size(), 19u);
  EXPECT_EQ(CommonVar(1), 5000);
  for (const cCharaBase& chara : g_CharaList) EXPECT_EQ(chara.m_anVars.at(1), 250);
  EXPECT_EQ(g_HeroList.front().m_anVars.at(1), 250);
  EXPECT_TRUE(CutStarts().empty());
}

// Sixty characters each start their flow again while their own counter is below 200, each run
// weighing some hundred commands (its code text padded) and its level on the stack: 4.3 million in
// all, more than one flow's nested runs may do, but each character's own loop is well within it:
// all 12,000 runs are made.
TEST_F(FlowStartNesting, EachFlowTheSetUpStartsHasItsOwnRoomForTheRunsNestedInIt) {
  const std::vector<uint8_t> counting = FileFlow(
      kFileTriggerBeforeStart,
      {CodeCmd("C1 = C1 + 1 v1 = v1 + 1" + std::string(1600, ' ')), StartThisFlowWhileBelow(200, 1, kCharaVarCond)});
  cStageBytes s = Stage(70, 4, 1, 2, {});
  for (int16_t column = 3; column < 63; ++column) s.charas.push_back(CharaWithFlows(1, column, 2, {counting}));
  g_SaveData.m_anCommonVars.at(1) = 0;
  OnDeepStack([&] {
    ASSERT_TRUE(SetUp(s));
    Play(1);
  });
  ASSERT_EQ(g_CharaList.size(), 60u);
  EXPECT_EQ(CommonVar(1), 12000);
  EXPECT_TRUE(CutStarts().empty());
}

// A flow that starts itself, and three flows that each start every other one, would start runs
// inside runs without end: the runs are cut for their work, the report log names the cut flow and
// why once a stage (also when a flow in play starts the runaway one again every frame), and the
// stage plays on. A flow that starts itself nests until its levels weigh the set-up's 2^22 on the
// stack, at a depth the weights alone give, the same in every build; flows that start
// each other branch until the set-up's work runs out (their code texts padded to weigh 2049
// commands, so that this comes after some five hundred runs).
TEST_F(FlowStartNesting, FlowsStartingThemselvesAreCutAndReported) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << kTooDeepForTheThreadChecker;
#endif

  struct Case {
    const char* what;
    FlowOpFlows flows;
    std::string cut;
    std::string why;
  };
  const std::string forWork = "reached their bound";
  const std::vector<uint8_t> selfStarting =
      FileFlow(kFileTriggerBeforeStart, {CodeCmd("S2 = S2 + 1"), FlowOpCmd(kStart, kThisFlow)});
  const std::vector<uint8_t> othersStarting = FileFlow(
      kFileTriggerBeforeStart, {CodeCmd("S2 = S2 + 1" + std::string(32768, ' ')), FlowOpCmd(kStart, kEveryOtherFlow)});
  const std::vector<uint8_t> startingFlow7 = FileFlow(kFileTriggerAlways, {FlowOpCmd(kStart, kFlowById, 7)});
  const std::vector<uint8_t> selfStarting7 =
      FileFlow(kFileTriggerBeforeStart, {CodeCmd("S2 = S2 + 1"), FlowOpCmd(kStart, kThisFlow)}, 7);
  for (const Case& c :
       {Case{"itself", {selfStarting}, "flow 0 of character 0 ", forWork},
        Case{"each other", {othersStarting, othersStarting, othersStarting}, "of character 0 ", forWork},
        Case{"in play", {startingFlow7, selfStarting7}, "flow 1 of character 0 ", forWork}}) {
    const size_t before = CutStarts().size();
    OnDeepStack([&] { SetUpAndPlay(c.flows); });
    const std::vector<std::string> cut = CutStarts();
    ASSERT_EQ(cut.size(), before + 1) << c.what;
    EXPECT_NE(cut.back().find(c.cut), std::string::npos) << c.what << ": " << cut.back();
    EXPECT_NE(cut.back().find(c.why), std::string::npos) << c.what << ": " << cut.back();
    EXPECT_GT(StageVar(2), 100) << c.what << ": the runs nested before they were cut";
    EXPECT_EQ(Scene().m_BeforeStartRuns.bStackRefusalSaid, 0) << c.what;
  }
  // The flow starting itself, alone on the stage: its runs do little work (three each), and the
  // chain is cut at the depth whose levels weigh 2^22 on the stack, kNestedRunWork each. Each run
  // that entered added 1 to stage variable 2.
  constexpr int64_t kBound = int64_t{1} << 22;
  constexpr int64_t kNestedRuns = kBound / kNestedRunWork;
  OnDeepStack([&] { SetUpAndPlay({selfStarting}); });
  EXPECT_EQ(StageVar(2), 1 + kNestedRuns);
}

// A flow operation on a target's flows that starts a flow which starts itself: the report log names
// the target, whose flow was cut, not the character whose flow operation started it.
TEST_F(FlowStartNesting, ACutFlowOfATargetIsReportedAsTheTargets) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << kTooDeepForTheThreadChecker;
#endif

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
