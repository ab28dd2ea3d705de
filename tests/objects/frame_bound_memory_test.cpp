// What a frame past its bound on objects made leaves in the stage's memory ledger: a shot or sword
// swing that the frame may no longer make holds no memory, so the ledger holds none for it.
#include <gtest/gtest.h>

#include <cstdint>

#include "data/move_shot.h"
#include "data/vocabulary_tables.h"
#include "objects/cmd_state.h"
#include "objects/object_bounds.h"
#include "objects/shot_pattern.h"
#include "objects/stage_memory.h"
#include "test_support/stage_harness.h"

namespace frame_bound_memory_test {
namespace {

constexpr int32_t kPlayFrame = 5;

class FrameBoundMemoryTest : public ::testing::Test {
 protected:
  FrameBoundMemoryTest() : h({"................", "..H.....C.......", "................", "################"}) {
    h.Stage().m_nFrameCount = kPlayFrame;
  }

  // The frame has made as many objects as a frame may.
  void FillTheFrame() {
    cMadeInFrame& made = h.Stage().m_MadeInFrame;
    made.nFrame = kPlayFrame;
    made.nObjects = kMaxObjectsMadePerFrame;
  }

  // Three shots flying left.
  static cEdShot ThreeShots() {
    cEdShot s;
    s.m_nShotKind = 0;
    s.m_nPerRow = 3;
    s.m_nDirection = kMoveDirLeft;
    s.m_nSpeed = 60;
    return s;
  }

  cStageHarness h;
};

TEST_F(FrameBoundMemoryTest, ShotsTheFrameMayNotMakeHoldNoMemory) {
  // Below the bound the shots are made, and held.
  const int64_t empty = StageMemoryHeld();
  cCmdState state;
  StepShotPattern(h.Stage().m_ShotList, h.Chara(0), state, ThreeShots());
  ASSERT_EQ(h.Stage().m_ShotList.size(), 3u);
  const int64_t threeShots = StageMemoryHeld();
  EXPECT_GT(threeShots, empty);

  // Past it every launch of the pattern is refused: nothing more is made, nothing more is held.
  FillTheFrame();
  for (int volley = 0; volley < 100; ++volley) {
    cCmdState next;
    StepShotPattern(h.Stage().m_ShotList, h.Chara(0), next, ThreeShots());
  }
  EXPECT_EQ(h.Stage().m_ShotList.size(), 3u);
  EXPECT_EQ(StageMemoryHeld(), threeShots);
  EXPECT_EQ(StageMemoryRefusals(), 0);
}

}  // namespace
}  // namespace frame_bound_memory_test
