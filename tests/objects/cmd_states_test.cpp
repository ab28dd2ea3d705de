// Command states made as their flow reaches them: the storage keeps made states in place and copies
// only them; a state made late, after the character and the stage changed, equals the one its flow's
// install would have made; a flow reaches its commands one by one behind the frontier, a
// before-stage-start flow reaches the commands it runs wherever they are, and stopping, halting and
// starting a flow touch only the states made; a stage whose memory has no room for the states a flow
// reaches ends the flow.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/anim_scripts.h"
#include "data/game_data.h"
#include "data/system_data.h"
#include "objects/chara.h"
#include "objects/cmd_states.h"
#include "objects/flow_runner.h"
#include "objects/flow_test_support.h"
#include "objects/play_objects.h"
#include "objects/stage_memory.h"

namespace {

constexpr int kTurnaroundMove = 3;
constexpr int kChargeMove = 5;
constexpr int kAvoidMove = 7;
constexpr int kActionKind = 12;  // at most 15: not run before the stage starts
constexpr int kTriggerBeforeStart = 25;

cFlowCmd Cmd(int kind, int useTime = 0, int runOn = 0) {
  cFlowCmd cmd;
  cmd.m_nKind = static_cast<int8_t>(kind);
  cmd.m_nUseTime = static_cast<int16_t>(useTime);
  cmd.m_bRunOn = static_cast<int8_t>(runOn);
  return cmd;
}

cFlow Flow(std::vector<cFlowCmd> cmds, int trigger = 9) {
  cFlow flow;
  flow.m_nTrigger = static_cast<int8_t>(trigger);
  flow.m_aCmds = std::move(cmds);
  return flow;
}

// A movement command whose values depend on the clone number: speed, distance, angles, radius.
cFlowCmd MoveCmd(int kind, int m23) {
  cFlowCmd cmd = Cmd(kind, 2);
  cmd.m_nUseTimeFactor = 1;
  cmd.m_pMove = std::make_shared<cEdMove>();
  cEdMove& move = *cmd.m_pMove;
  move.m_nM23 = static_cast<int8_t>(m23);
  move.m_nSpeed = 30;
  move.m_nSpeedStep = 4;
  move.m_bSecondSpeed = 1;
  move.m_nSecondSpeed = 8;
  move.m_nDirection = 1;
  move.m_nM26 = -5;  // a distance or end angle: negative, so that a duration from it is made positive
  move.m_nM27 = 3;
  move.m_nM29 = 2;
  move.m_nM30 = 1;
  move.m_nAngle = 30;
  move.m_nAngleStep = 15;
  move.m_bMirrorX = 1;
  return cmd;
}

// A jump of `halfBlocks` half blocks.
cFlowCmd JumpCmd(int halfBlocks) {
  cFlowCmd cmd = Cmd(kJump);
  cmd.m_anParams = {0, 0, halfBlocks};
  return cmd;
}

// Every field a state gets at install, doubles bit for bit.
void ExpectSameInstallValues(const cCmdState& late, const cCmdState& early, int i) {
  EXPECT_EQ(late.m_nDuration, early.m_nDuration) << i;
  EXPECT_EQ(std::bit_cast<uint64_t>(late.m_dSpeed), std::bit_cast<uint64_t>(early.m_dSpeed)) << i;
  EXPECT_EQ(std::bit_cast<uint64_t>(late.m_dSpeed2), std::bit_cast<uint64_t>(early.m_dSpeed2)) << i;
  EXPECT_EQ(late.m_nDirection, early.m_nDirection) << i;
  EXPECT_EQ(late.m_nRadius, early.m_nRadius) << i;
  EXPECT_EQ(late.m_nStartAngle, early.m_nStartAngle) << i;
  EXPECT_EQ(late.m_nEndAngle, early.m_nEndAngle) << i;
  EXPECT_EQ(late.m_nInterval, early.m_nInterval) << i;
  EXPECT_EQ(late.m_nHoldLimit, early.m_nHoldLimit) << i;
  EXPECT_EQ(late.m_bDone, 0) << i;
  EXPECT_EQ(late.m_nRemaining, 0) << i;
}

class CmdStatesTest : public cFlowTest {
 protected:
  void SetUp() override {
    cFlowTest::SetUp();
    g_StageFile.SetHitCheckLevel(1);
    m_Stage.m_lpCurObject = &m_Chara;
  }
  void TearDown() override {
    g_SystemData.m_bLegacy695 = 0;
    g_SystemData.m_bLegacy845c = 0;
    cFlowTest::TearDown();
  }

  // Installs a flow of these commands as the character's only one; its state.
  cFlowState& Install(std::vector<cFlowCmd> cmds, int trigger = 9) {
    m_Chara.m_Type.m_aFlows = {Flow(std::move(cmds), trigger)};
    InstallFlows(m_Chara, m_Chara.m_Type.m_aFlows, 0, -1);
    return State(0);
  }
};

}  // namespace

TEST(CmdStates, MadeStatesStayInPlaceAndACopyHoldsOnlyThem) {
  cCmdStates states;
  states.Reset(1000);
  EXPECT_EQ(states.Count(), 1000);
  EXPECT_EQ(states.Made(), 0);
  EXPECT_EQ(states.HeldBytes(), 0);
  cCmdState& first = states.MakeNext();
  first.m_nDuration = 7;
  for (int i = 1; i < 300; ++i) states.MakeNext().m_nDuration = 7 + i;
  EXPECT_EQ(&states[0], &first);  // making more never moved it
  EXPECT_EQ(states.Made(), 300);
  EXPECT_EQ(states.IndexOf(states[299]), 299);
  // The storage grows with the states made, at most twice them.
  EXPECT_GE(states.HeldBytes(), static_cast<int64_t>(300 * sizeof(cCmdState)));
  EXPECT_LE(states.HeldBytes(), static_cast<int64_t>(600 * sizeof(cCmdState)));
  EXPECT_EQ(states.BytesToReach(299), 0);
  EXPECT_GT(states.BytesToReach(999), 0);

  const cCmdStates copy = states;
  EXPECT_EQ(copy.Made(), 300);
  EXPECT_EQ(copy.Count(), 1000);
  EXPECT_NE(&copy[0], &states[0]);
  int sum = 0;
  copy.ForEachMade([&sum](const cCmdState& state) { sum += state.m_nDuration; });
  EXPECT_EQ(sum, 300 * 7 + 299 * 300 / 2);
  EXPECT_EQ(copy.IndexOf(states[5]), -1);  // not one of its own

  // A flow of a few commands holds no more than it has.
  states.Reset(3);
  for (int i = 0; i < 3; ++i) states.MakeNext();
  EXPECT_EQ(states.HeldBytes(), static_cast<int64_t>(3 * sizeof(cCmdState)));
}

// The character and the stage change after the install (clone number, type facing, control, the
// stage's sub-steps and gravity, the game's switches): states made then are the install's, bit for
// bit, for every kind with values of its own.
TEST_F(CmdStatesTest, AStateMadeLateEqualsOneMadeAtInstall) {
  const std::vector<cFlowCmd> cmds = {
      MoveCmd(kStraightMove, 1),
      MoveCmd(kTurnaroundMove, 2),
      MoveCmd(kChargeMove, 1),
      MoveCmd(kAvoidMove, 2),
      MoveCmd(kCircleMove, 0),
      MoveCmd(kCircleMove, 1),
      MoveCmd(kHomingMove, 2),
      JumpCmd(6),
      Cmd(kWait, 3),
  };
  auto setWorld = [&](int level, double gravity, int switches, int clone, int facing, int control) {
    g_StageFile.m_dGravity = gravity;
    g_StageFile.SetHitCheckLevel(level);
    g_SystemData.m_bLegacy695 = switches;
    g_SystemData.m_bLegacy845c = switches;
    m_Chara.m_nClone = static_cast<int16_t>(clone);
    m_Chara.m_Type.m_nFacing = static_cast<int8_t>(facing);
    m_Chara.m_nControl = control;
  };
  const int last = static_cast<int>(cmds.size()) - 1;

  setWorld(3, 0.6, 1, 2, 1, 0);
  cFlowState& early = Install(cmds);
  ASSERT_EQ(early.MadeCmdCount(), 0);
  ASSERT_NE(early.ReachCmd(last), nullptr);  // all made while the world is as at the install
  std::vector<cCmdState> atInstall;
  for (int i = 0; i <= last; ++i) atInstall.push_back(early.MadeCmd(i));

  setWorld(3, 0.6, 1, 2, 1, 0);
  cFlowState& late = Install(cmds);
  setWorld(5, 0.2, 0, 0, 0, 1);
  for (int i = 0; i <= last; ++i) {
    const cCmdState* made = late.ReachCmd(i);
    ASSERT_NE(made, nullptr) << i;
    EXPECT_EQ(made->m_lpCmd, &m_Chara.m_Type.m_aFlows[0].m_aCmds[static_cast<size_t>(i)]);
    ExpectSameInstallValues(*made, atInstall[static_cast<size_t>(i)], i);
  }

  // What changed does change the values of a flow installed now.
  cFlowState& now = Install(cmds);
  ASSERT_NE(now.ReachCmd(last), nullptr);
  for (int i : {0, 4, 6, 7}) EXPECT_NE(now.MadeCmd(i).m_nDuration, atInstall[static_cast<size_t>(i)].m_nDuration) << i;
  EXPECT_NE(now.MadeCmd(4).m_nDirection, atInstall[4].m_nDirection);
}

// The pre-roll counts the durations of the holding commands before a command's animation without
// making their states, as the install would have made them.
TEST_F(CmdStatesTest, ThePreRollCountsDurationsWithoutMakingStates) {
  g_Database.m_aAnime.resize(2);
  cAnimeFrame frame;
  frame.m_nPattern = 1;
  frame.m_nDuration = 1;  // a tenth: 6 frames
  g_Database.m_aAnime[1].m_aFrames = {frame};
  BuildAnimeScripts(g_AnimeScripts);
  g_StageFile.SetHitCheckLevel(2);
  m_Chara.m_nClone = 3;
  cFlowCmd shown = Cmd(kStatusOp, 1);
  shown.m_nAnime = 1;
  cFlowCmd wait = Cmd(kWait, 2);
  wait.m_nUseTimeFactor = 1;  // (1 x 3 + 2) tenths
  const cFlowState& state = Install({wait, Cmd(kStatusOp, 4, 1), shown});
  EXPECT_EQ(state.MadeCmdCount(), 0);
  ASSERT_EQ(state.m_aPreRoll.size(), 1u);
  // 5 tenths of the wait (the run-on command holds nothing), less the animation's tenth, at 2 sub-steps.
  EXPECT_EQ(state.m_aPreRoll[0].nStart, (5 - 1) * 6 * 2);
}

// A flow makes the states of its commands as its frontier reaches them, not before.
TEST_F(CmdStatesTest, AFlowMakesItsStatesAsItsFrontierReachesThem) {
  cFlowState& state = Install({Cmd(kWait, 1), Cmd(kStatusOp, 0, 1), Cmd(kWait, 1), Cmd(kWait, 1), Cmd(kWait, 1)}, 0);
  StartFlow(state);
  EXPECT_EQ(state.MadeCmdCount(), 0);
  StepCharaFlows(m_Chara);
  EXPECT_EQ(state.MadeCmdCount(), 1);
  for (int frame = 2; frame <= 6; ++frame) StepCharaFlows(m_Chara);  // the first wait ends
  EXPECT_EQ(state.MadeCmdCount(), 1);
  StepCharaFlows(m_Chara);  // the run-on command and the second wait start together
  EXPECT_EQ(state.MadeCmdCount(), 3);
  EXPECT_EQ(state.CmdDone(1), 1);
  EXPECT_EQ(state.CmdDone(4), 0);
}

// A before-stage-start flow runs its run-on commands above the action kinds wherever they are,
// reaching past every command between, and stops.
TEST_F(CmdStatesTest, ABeforeStartFlowRunsItsRunOnCommandsBeyondTheFrontier) {
  cFlowState& state = Install({Cmd(kWait, 3), Cmd(kStatusOp, 0, 1), Cmd(kWait, 3), Cmd(kActionKind, 0, 1),
                               Cmd(kStatusOp, 0, 0), Cmd(kStatusOp, 0, 1), Cmd(kWait, 1)},
                              kTriggerBeforeStart);
  StartFlow(state);
  EXPECT_EQ(m_Bodies.Kinds(), (std::vector<int>{kStatusOp, kStatusOp}));
  EXPECT_EQ(state.m_nFrontier, 0);
  EXPECT_EQ(state.m_bRunning, 0);
  for (int i = 0; i < state.CmdCount(); ++i) EXPECT_EQ(state.CmdDone(i), i == 1 || i == 5 ? 1 : 0) << i;
  ASSERT_GE(state.MadeCmdCount(), 6);
  EXPECT_EQ(state.MadeCmd(5).m_lpCmd, &m_Chara.m_Type.m_aFlows[0].m_aCmds[5]);

  // Run again, the made states are started anew.
  m_Bodies.m_Calls.clear();
  StartFlow(state);
  EXPECT_EQ(m_Bodies.Kinds(), (std::vector<int>{kStatusOp, kStatusOp}));
}

// Stopping, halting and starting a flow touch the states made; those not made are pristine already.
TEST_F(CmdStatesTest, StopHaltAndStartWithOnlySomeStatesMade) {
  cFlowState& state = Install({Cmd(kStatusOp, 0, 1), Cmd(kWait, 2), Cmd(kWait, 2), Cmd(kWait, 2)}, 0);
  StartFlow(state);
  StepCharaFlows(m_Chara);
  ASSERT_EQ(state.MadeCmdCount(), 2);
  EXPECT_EQ(state.MadeCmd(0).m_bDone, 1);
  EXPECT_GT(state.MadeCmd(1).m_nRemaining, 0);

  StopFlow(state, m_Chara);
  EXPECT_EQ(state.MadeCmdCount(), 2);
  EXPECT_EQ(state.MadeCmd(1).m_nRemaining, 0);
  StartFlow(state);
  EXPECT_EQ(state.MadeCmdCount(), 2);
  EXPECT_EQ(state.MadeCmd(0).m_bDone, 0);
  StepCharaFlows(m_Chara);
  EXPECT_GT(state.MadeCmd(1).m_nRemaining, 0);
  HaltFlow(state, m_Chara);
  EXPECT_EQ(state.MadeCmdCount(), 2);
  EXPECT_EQ(state.MadeCmd(1).m_nRemaining, 0);
}

// A flow reaching a command whose state the stage's memory has no room for ends there: nothing is
// made, and the ledger counts the refusal.
TEST_F(CmdStatesTest, AFlowWhoseStatesFindNoRoomEnds) {
  cFlowState& state = Install({Cmd(kWait, 1), Cmd(kWait, 1)}, 0);
  ResetStageMemory();
  g_PlayObjects.m_nStageMemoryLimit = StageMemoryHeld();
  const int32_t refusals = StageMemoryRefusals();
  StartFlow(state);
  StepCharaFlows(m_Chara);
  EXPECT_EQ(state.m_bRunning, 0);
  EXPECT_EQ(state.MadeCmdCount(), 0);
  EXPECT_EQ(StageMemoryRefusals(), refusals + 1);
  EXPECT_EQ(m_Bodies.m_Calls.size(), 0u);
}
