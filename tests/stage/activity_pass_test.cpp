// The activity pass decides who acts only once every group's flag is raised: a group member listed
// before the member that wakes its group acts all the same, and out of range and out of a woken
// group only a character finishing a jump acts; each pass decides for the characters the list holds
// then.
#include "stage/activity_pass.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "objects/chara.h"
#include "objects/play_objects.h"
#include "stage/chara_removal.h"
#include "stage/summons.h"
#include "test_support/stage_harness.h"

namespace {

// Off the view (the harness's view is x 320..960, y 320..800), standing on the ground.
void PutFarOnTheGround(cChara& c) {
  c.m_dX = 2000;
  c.m_dX2 = c.m_dX + c.m_nWidth - 1;
  c.m_bInAir = 0;
  c.m_bTookOff = 0;
  c.m_bLatchedActive = 0;
}

}  // namespace

TEST(ActivityPass, WhoActsOnceEveryGroupHasBeenSeen) {
  cCharaType member = HarnessCharaType();
  member.m_bGroupFlag = 1;
  member.m_nGroup = 3;
  cHarnessSetup setup;
  setup.map = {"H.A.A.C.C.A.....", "................", "################"};
  setup.charas['A'] = member;
  cStageHarness h(setup);
  ASSERT_EQ(g_CharaList.size(), 5u);
  PutFarOnTheGround(h.Chara(0));  // group 3, listed before the member in range
  PutFarOnTheGround(h.Chara(2));  // no group, standing
  PutFarOnTheGround(h.Chara(3));  // no group, jumping
  h.Chara(3).m_bTookOff = 1;
  PutFarOnTheGround(h.Chara(4));  // group 5, which no member in range wakes
  h.Chara(4).m_Type.m_nGroup = 5;

  StepActivity(h.Stage());
  const int acts[] = {1, 1, 0, 1, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(h.Chara(i).m_bActing, acts[i]) << i;
  EXPECT_EQ(h.Chara(0).m_bLatchedActive, 1);
  EXPECT_EQ(h.Chara(2).m_bLatchedActive, 0);
  EXPECT_EQ(h.Chara(4).m_bLatchedActive, 0);

  // A character that does not appear does not act, though it stands in range.
  h.Chara(1).m_Type.m_aConds.resize(1);  // a condition of no known kind never holds
  h.Chara(1).m_Type.m_aConds[0].m_nKind = -1;
  StepActivity(h.Stage());
  EXPECT_EQ(h.Chara(1).m_bActive, 0);
  EXPECT_EQ(h.Chara(1).m_bActing, 0);
  EXPECT_EQ(h.Chara(0).m_bActing, 0);  // its group is asleep now
}

// Off the view and out of a woken group, only a walking character finishing a jump acts: one that has
// taken off, or one that acted before and is still in the air. A flying character never finishes a
// jump. A member of a woken group acts wherever it is; with activity mode 1 it then stays in range.
TEST(ActivityPass, OutOfRangeOnlyAWalkingJumpOrAWokenGroupActs) {
  struct Case {
    const char* what;
    int flying, tookOff, inAir, latched, group, activeMode;
    int acts;
  };
  const Case cases[] = {
      {"walking, acted before, in the air", 0, 0, 1, 1, -1, 0, 1},
      {"walking, in the air, never acted", 0, 0, 1, 0, -1, 0, 0},
      {"flying, taken off", 1, 1, 0, 0, -1, 0, 0},
      {"flying, acted before, in the air", 1, 0, 1, 1, -1, 0, 0},
      {"walking, taken off, group nobody wakes", 0, 1, 0, 0, 5, 0, 1},
      {"flying, group woken, activity mode 1", 1, 0, 0, 0, 3, 1, 1},
  };
  cCharaType waker = HarnessCharaType();
  waker.m_bGroupFlag = 1;
  waker.m_nGroup = 3;
  cHarnessSetup setup;
  setup.map = {"H.C.C.C.C.C.C.A.", "................", "################"};
  setup.charas['A'] = waker;
  cStageHarness h(setup);
  ASSERT_EQ(g_CharaList.size(), 7u);
  for (int i = 0; i < 6; ++i) {
    const Case& k = cases[i];
    cChara& c = h.Chara(i);
    PutFarOnTheGround(c);
    c.m_bGravityFree = k.flying;
    c.m_bTookOff = k.tookOff;
    c.m_bInAir = k.inAir;
    c.m_bLatchedActive = k.latched;
    c.m_Type.m_bGroupFlag = k.group >= 0;
    c.m_Type.m_nGroup = k.group >= 0 ? k.group : 0;
    c.m_Type.m_nActiveMode = k.activeMode;
  }
  StepActivity(h.Stage());
  for (int i = 0; i < 6; ++i) {
    const Case& k = cases[i];
    const cChara& c = h.Chara(i);
    EXPECT_EQ(c.m_bActing, k.acts) << k.what;
    EXPECT_EQ(c.m_bLatchedActive, (k.acts || k.latched) ? 1 : 0) << k.what;
    EXPECT_EQ(c.m_bSkipRangeX && c.m_bSkipRangeY, k.activeMode == 1 && k.acts != 0) << k.what;
  }
}

// Each pass decides for the characters the list holds then: after one has left and another joined
// (the count unchanged), the newcomer is present and acts, and the one that left is not visited.
TEST(ActivityPass, DecidesForTheCharactersTheListHoldsNow) {
  cStageHarness h(std::vector<std::string>{"H.C.C.C.........", "................", "################"});
  ASSERT_EQ(g_CharaList.size(), 3u);
  StepActivity(h.Stage());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(h.Chara(i).m_bActing, 1) << i;

  const cChara& last = h.Chara(2);
  const double x = last.m_dX + 64;
  const double y = last.m_dY;
  RemoveCharaQuietly(std::next(g_CharaList.begin()));
  SummonCharaInto(g_CharaList, x, y, HarnessCharaType(), cEdShot(), h.Stage().m_nNextCharaId, nullptr);
  ASSERT_EQ(g_CharaList.size(), 3u);
  cChara& newcomer = g_CharaList.back();
  newcomer.m_bActing = 0;
  StepActivity(h.Stage());
  EXPECT_EQ(newcomer.m_bSummonedNow, 0);
  EXPECT_EQ(newcomer.m_bActive, 1);
  EXPECT_EQ(newcomer.m_bActing, 1);

  // Unchanged since, the list is decided as it stands: the newcomer hidden by its condition.
  newcomer.m_Type.m_aConds.resize(1);  // a condition of no known kind never holds
  newcomer.m_Type.m_aConds[0].m_nKind = -1;
  StepActivity(h.Stage());
  EXPECT_EQ(newcomer.m_bActive, 0);
  EXPECT_EQ(newcomer.m_bActing, 0);
}
