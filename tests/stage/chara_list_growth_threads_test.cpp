// A character may leave the list on another thread than the one that took the passes' rows (the
// thread of a modal wait draws the stage, and drawing removes a defeated character once its display
// is over): the next pass on the frame's thread leaves it out all the same.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "objects/chara.h"
#include "objects/play_objects.h"
#include "stage/activity_pass.h"
#include "stage/chara_removal.h"
#include "stage/drawable_row.h"
#include "stage/summons.h"
#include "test_support/stage_harness.h"

namespace chara_list_growth_threads_test {
namespace {

TEST(CharaListGrowthThreads, ACharacterLeavingOnAnotherThreadLeavesTheRows) {
  cStageHarness h(std::vector<std::string>{"H.C.C.C.........", "................", "################"});
  ASSERT_EQ(g_CharaList.size(), 3u);
  StepActivity(h.Stage());
  std::thread waitThread([] { RemoveCharaQuietly(std::next(g_CharaList.begin())); });
  waitThread.join();
  // One joins on the frame's thread: the list holds three again.
  const cChara& last = g_CharaList.back();
  SummonCharaInto(g_CharaList, last.m_dX + 64, last.m_dY, HarnessCharaType(), cEdShot(), h.Stage().m_nNextCharaId,
                  nullptr);
  ASSERT_EQ(g_CharaList.size(), 3u);

  StepActivity(h.Stage());
  const std::vector<cCharaList::iterator>* row = DrawableRow(h.Stage());
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->size(), 3u);
  auto it = g_CharaList.begin();
  for (size_t i = 0; i < row->size(); ++i, ++it) EXPECT_EQ((*row)[i], it) << i;
  EXPECT_EQ(g_CharaList.back().m_bActing, 1);
}

}  // namespace
}  // namespace chara_list_growth_threads_test
