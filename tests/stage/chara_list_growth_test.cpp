// What was taken of the character list at a mark still names its characters in order while
// characters only left it (each noted) and summons added characters at its end (one not kept leaving
// from there at once); set-up ends that. The activity pass mends its row, leaving out those that left
// and deciding the newcomers as any other; drawing keeps its row across summons and the defeat of a
// character it draws already, not across a removal.
#include "objects/chara_list_growth.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "objects/chara.h"
#include "objects/play_objects.h"
#include "stage/activity_pass.h"
#include "stage/block_charas.h"
#include "stage/chara_removal.h"
#include "stage/drawable_row.h"
#include "stage/summons.h"
#include "test_support/stage_harness.h"

namespace chara_list_growth_test {
namespace {

cCharaListGrowth& Growth() { return g_PlayObjects.m_CharaListGrowth; }
cCharaListMark MarkNow() { return Growth().Mark(g_CharaList.size()); }
bool OnlyGrewSince(const cCharaListMark& mark) { return Growth().OnlyGrewSince(mark, g_CharaList.size()); }

const std::vector<std::string> kMap = {"H.C.C.C.........", "................", "################"};

// A summon of a plain character with its graphic's top-left at (x, y).
void SummonAt(cStageHarness& h, double x, double y) {
  SummonCharaInto(g_CharaList, x, y, HarnessCharaType(), cEdShot(), h.Stage().m_nNextCharaId, nullptr);
}

// Beside the list's last character, on the ground.
void SummonBesideLast(cStageHarness& h) { SummonAt(h, g_CharaList.back().m_dX + 64, g_CharaList.back().m_dY); }

TEST(CharaListGrowth, TellsWhetherTheListOnlyGrewAtItsEnd) {
  struct Case {
    const char* what;
    std::function<void(cStageHarness&)> change;
    size_t sizeAfter;
    bool keptOrder;  // only lost characters and gained some at the end
    size_t left;     // characters noted as gone
    bool onlyGrew;
  };
  const Case cases[] = {
      {"nothing", [](cStageHarness&) {}, 3, true, 0, true},
      {"two summons", [](cStageHarness& h) { SummonBesideLast(h), SummonBesideLast(h); }, 5, true, 0, true},
      {"a summon outside the map, made and dropped", [](cStageHarness& h) { SummonAt(h, -5000, -5000); }, 3, true, 0,
       true},
      {"a summon after the first character left",
       [](cStageHarness& h) {
         RemoveCharaQuietly(g_CharaList.begin());
         SummonBesideLast(h);
       },
       3, true, 1, false},
      {"the last character left", [](cStageHarness&) { RemoveCharaQuietly(std::prev(g_CharaList.end())); }, 2, true, 1,
       false},
      {"a summon, then the newcomer left",
       [](cStageHarness& h) {
         SummonBesideLast(h);
         RemoveCharaQuietly(std::prev(g_CharaList.end()));
       },
       3, true, 1, false},
      {"set-up", [](cStageHarness&) { NoteCharaListChanged(); }, 3, false, 0, false},
  };
  for (const Case& c : cases) {
    cStageHarness h(kMap);
    ASSERT_EQ(g_CharaList.size(), 3u) << c.what;
    const cCharaListMark mark = MarkNow();
    c.change(h);
    EXPECT_EQ(g_CharaList.size(), c.sizeAfter) << c.what;
    EXPECT_EQ(Growth().KeptOrderSince(mark), c.keptOrder) << c.what;
    EXPECT_EQ(OnlyGrewSince(mark), c.onlyGrew) << c.what;
    EXPECT_EQ(Growth().LeftSince().size(), c.left) << c.what;
  }
}

// A mark made while nothing changed is the one before; one made after a change is new, and the
// earlier no longer tells, though the list only grew since it.
TEST(CharaListGrowth, AMarkAfterAChangeEndsTheEarlierOnes) {
  cStageHarness h(kMap);
  const cCharaListMark first = MarkNow();
  const cCharaListMark again = MarkNow();
  EXPECT_EQ(again.nMark, first.nMark);
  SummonBesideLast(h);
  const cCharaListMark after = MarkNow();
  EXPECT_NE(after.nMark, first.nMark);
  EXPECT_EQ(after.nSize, 4u);
  EXPECT_TRUE(OnlyGrewSince(after));
  EXPECT_FALSE(OnlyGrewSince(first));
}

// Newcomers after a pass are decided by the next as any character; drawing's row holds across the
// summons (the newcomers are neither on screen nor acting yet) and goes with a removal.
TEST(CharaListGrowth, ThePassesKeepTheirRowsAcrossSummons) {
  cStageHarness h(kMap);
  StepActivity(h.Stage());
  ASSERT_NE(DrawableRow(h.Stage()), nullptr);
  const size_t drawable = DrawableRow(h.Stage())->size();
  SummonBesideLast(h);
  SummonBesideLast(h);
  ASSERT_EQ(g_CharaList.size(), 5u);
  const std::vector<cCharaList::iterator>* row = DrawableRow(h.Stage());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->size(), drawable);

  StepActivity(h.Stage());
  for (cChara& chara : g_CharaList) {
    EXPECT_EQ(chara.m_bSummonedNow, 0);
    EXPECT_EQ(chara.m_bActive, 1);
    EXPECT_EQ(chara.m_bActing, 1);
  }
  row = DrawableRow(h.Stage());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->size(), 5u);
  EXPECT_EQ(row->back(), std::prev(g_CharaList.end()));

  // The first character acts: drawing draws it already once defeated.
  ASSERT_EQ(h.Chara(0).Defeat(), 0);
  EXPECT_NE(DrawableRow(h.Stage()), nullptr);

  // Two leave, one joins: the next pass decides for the four the list holds then.
  RemoveCharaQuietly(std::next(g_CharaList.begin()));
  EXPECT_EQ(DrawableRow(h.Stage()), nullptr);
  RemoveCharaQuietly(std::prev(g_CharaList.end()));
  SummonBesideLast(h);
  cChara& newcomer = g_CharaList.back();
  StepActivity(h.Stage());
  EXPECT_EQ(newcomer.m_bActing, 1);
  row = DrawableRow(h.Stage());
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->size(), 4u);
  auto it = g_CharaList.begin();
  for (size_t i = 0; i < row->size(); ++i, ++it) EXPECT_EQ((*row)[i], it) << i;
}

}  // namespace
}  // namespace chara_list_growth_test
