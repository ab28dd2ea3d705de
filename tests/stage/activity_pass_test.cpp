// The activity pass decides who acts only once every group's flag is raised: a group member listed
// before the member that wakes its group acts all the same, and out of range and out of a woken
// group only a character finishing a jump acts.
#include "stage/activity_pass.h"

#include <gtest/gtest.h>

#include "objects/chara.h"
#include "objects/play_objects.h"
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
