// The nearest-character search through the stage's index of characters by screen centre answers
// exactly as the walk of the groups' lists: crowds with many equally near characters, every search
// mode and filter, searches of one group and of all, and characters moving, resizing, leaving and
// joining between searches through the writes the game makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <list>
#include <random>
#include <string>

#include "flow_test_support.h"
#include "motion_test_support.h"
#include "objects/chara_base.h"
#include "objects/object.h"
#include "objects/stage_state.h"

namespace {

struct cCrowdCase {
  const char* name;
  uint32_t seed;
  int charas;
  int groups;    // characters are spread over groups 0..groups-1
  int spread;    // centres within +-spread dots (on an 8-dot lattice, so that ties abound)
  int farOnes;   // characters placed millions of dots away
  bool filters;  // searches with random filters
};

class CrowdSearchTest : public ::testing::TestWithParam<cCrowdCase> {
 protected:
  cTestChara& Add(int group) {
    cTestChara& chara = m_Charas.emplace_back();
    chara.m_nKind = group;
    chara.m_nGraphicWidth = chara.m_nBaseGraphicWidth = 8 + 2 * Pick(0, 3);
    chara.m_nGraphicHeight = chara.m_nBaseGraphicHeight = 8 + 2 * Pick(0, 3);
    chara.m_nWidth = chara.m_nBaseWidth = chara.m_nGraphicWidth;
    chara.m_nHeight = chara.m_nBaseHeight = chara.m_nGraphicHeight;
    chara.m_bGravityFree = 1;
    chara.m_anVars.assign(kCharaVarCount, 0);
    Stir(chara);
    MoveNear(chara);
    m_Stage.JoinCharaGroup(chara);
    return chara;
  }
  // New flags and filter fields.
  void Stir(cTestChara& chara) {
    chara.m_bActive = Pick(0, 9) != 0;
    chara.SetOnScreen(Pick(0, 2) == 0);
    chara.m_bDead = Pick(0, 15) == 0;
    chara.m_nNumber = Pick(0, 5);
    chara.m_Type.m_nCharaId = Pick(0, 3);
    chara.m_Type.m_nOpt32 = Pick(0, 2);
    chara.m_Type.m_bBlockChara = Pick(0, 4) == 0;
    chara.m_anVars[1] = Pick(-3, 3);
  }
  // A new place, written as the game writes it: the position, then the screen rectangle.
  void MoveNear(cTestChara& chara) {
    const int spread = GetParam().spread;
    chara.m_dX = 8 * Pick(-spread / 8, spread / 8) + 0.5;
    chara.m_dY = 8 * Pick(-spread / 8, spread / 8) + 0.25;
    chara.UpdateScreenRect();
  }
  void MoveFar(cTestChara& chara) {
    chara.m_dX = Pick(0, 1) ? 3.0e6 + Pick(0, 100) : -3.0e6;
    chara.m_dY = Pick(-1000, 1000);
    chara.UpdateScreenRect();
  }
  CHARAFILTER RandomFilter() {
    CHARAFILTER filter;
    if (!GetParam().filters) return filter;
    filter.bById = Pick(0, 3) == 0;
    filter.nId = Pick(0, 3);
    filter.bExcludeNumber = Pick(0, 1);
    filter.nExcludeNumber = Pick(0, 5);
    filter.bNotInvincible1 = Pick(0, 3) == 0;
    filter.bNotInvincible2 = Pick(0, 3) == 0;
    filter.bNotBlockChara = Pick(0, 1);
    filter.bByVar = Pick(0, 3) == 0;
    filter.nVar = 1;
    filter.nCompare = Pick(0, 5);
    filter.nOperand = Pick(-2, 2);
    return filter;
  }
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_Random); }

  cFreshPlayObjects m_FreshRun;
  cTestStage m_Stage;
  std::deque<cTestChara> m_Charas;
  std::mt19937 m_Random{GetParam().seed};
};

// The walk: the groups' lists one after the other, as the search command saw them.
cCharaBase* Walk(const cStageState& stage, int x, int y, int first, int last, int mode, const CHARAFILTER* filter) {
  std::list<cCharaBase*> list;
  for (int g = first; g <= last; ++g)
    list.insert(list.end(), stage.CharaGroups()[static_cast<size_t>(g)].begin(),
                stage.CharaGroups()[static_cast<size_t>(g)].end());
  return FindNearestChara(x, y, list, mode, filter);
}

TEST_P(CrowdSearchTest, AnswersAsTheWalk) {
  const cCrowdCase& c = GetParam();
  for (int i = 0; i < c.charas; ++i) Add(i % c.groups);
  for (int i = 0; i < c.farOnes; ++i) MoveFar(m_Charas[static_cast<size_t>(i * 7 % c.charas)]);
  int found = 0;
  for (int round = 0; round < 400; ++round) {
    // Between searches some characters move, resize, change flags, leave or join.
    for (int moves = Pick(0, 12); moves > 0; --moves) {
      cTestChara& chara = m_Charas[static_cast<size_t>(Pick(0, static_cast<int>(m_Charas.size()) - 1))];
      switch (Pick(0, 5)) {
        case 0:
        case 1: MoveNear(chara); break;
        case 2: chara.SetScale(Pick(1, 3), chara.m_nGraphicWidth / chara.m_nBaseGraphicWidth, 0); break;
        case 3: Stir(chara); break;
        case 4:
          if (m_Stage.GroupOf(chara) >= 0) m_Stage.LeaveCharaGroup(chara);
          break;
        default:
          if (m_Stage.GroupOf(chara) < 0) m_Stage.JoinCharaGroup(chara);
          break;
      }
    }
    const int x = Pick(-c.spread, c.spread);
    const int y = Pick(-c.spread, c.spread);
    const int mode = Pick(0, 3);
    const bool all = Pick(0, 2) == 0;
    const int first = all ? 0 : Pick(0, c.groups - 1);
    const int last = all ? kStageGroupCount - 1 : first;
    const CHARAFILTER filter = RandomFilter();
    const CHARAFILTER* const asked = Pick(0, 4) == 0 ? nullptr : &filter;
    cCharaBase* const expected = Walk(m_Stage, x, y, first, last, mode, asked);
    found += expected != nullptr;
    ASSERT_EQ(FindNearestInGroups(m_Stage, x, y, first, last, mode, asked), expected)
        << "round " << round << " from (" << x << ", " << y << ") mode " << mode << " groups " << first << ".." << last;
  }
  EXPECT_GT(found, 100);  // the searches mostly find someone: the comparisons are not of empty answers
}

const cCrowdCase kCrowds[] = {
    {"SmallGroupsWalked", 1, 200, 4, 400, 0, true},   {"DenseCrowdOfTies", 2, 1500, 1, 160, 0, false},
    {"DenseCrowdFiltered", 3, 1500, 2, 160, 0, true}, {"WideCrowd", 4, 2000, 3, 4000, 0, true},
    {"CrowdWithFarOnes", 5, 800, 1, 600, 40, true},   {"AllGroupsLarge", 6, 3000, 8, 1200, 10, true},
};
INSTANTIATE_TEST_SUITE_P(Crowds, CrowdSearchTest, testing::ValuesIn(kCrowds),
                         [](const testing::TestParamInfo<cCrowdCase>& info) { return std::string(info.param.name); });

// A copy of a filed character is not in the index; the character's moves still reach it.
TEST(CharaSearchIndexTest, CopiesAreNotFiled) {
  cFreshPlayObjects fresh;
  cTestStage stage;
  std::deque<cTestChara> charas(200);
  for (size_t i = 0; i < charas.size(); ++i) {
    cTestChara& chara = charas[i];
    chara.m_nGraphicWidth = chara.m_nGraphicHeight = 10;
    chara.m_bActive = 1;
    chara.m_dX = static_cast<double>(i) * 100;
    chara.UpdateScreenRect();
    stage.JoinCharaGroup(chara);
  }
  cTestChara copy(charas[5]);
  EXPECT_EQ(copy.m_SearchSlot.lpIndex, nullptr);
  copy.m_dX = 50;
  copy.UpdateScreenRect();              // tells nothing: the copy is in no index
  charas[150].AssignObject(charas[5]);  // takes 5's place; keeps its own entry
  EXPECT_EQ(FindNearestInGroups(stage, 505, 5, 0, 0, 1, nullptr), &charas[5]);  // 5 joined first
  charas[5].m_dX = -1000;
  charas[5].UpdateScreenRect();
  EXPECT_EQ(FindNearestInGroups(stage, 505, 5, 0, 0, 1, nullptr), &charas[150]);
}

}  // namespace
