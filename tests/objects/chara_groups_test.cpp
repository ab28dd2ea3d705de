// The stage's characters by group: a character leaving takes its entry out of its group, the others
// staying in the order they joined, the hit passes and searches walking them in that order.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "core/log.h"
#include "objects/chara.h"
#include "objects/stage_state.h"

namespace {

TEST(CharaGroups, LeavingKeepsTheOthersInTheOrderJoined) {
  struct Case {
    const char* what;
    std::function<bool(size_t)> leaves;
  };
  for (const Case& c : {
           Case{"oldest first", [](size_t i) { return i < 300; }},
           Case{"newest", [](size_t i) { return i >= 300; }},
           Case{"every third", [](size_t i) { return i % 3 == 1; }},
       }) {
    cStageState stage;
    std::vector<cChara> charas(600);
    for (size_t i = 0; i < charas.size(); ++i) {
      charas[i].m_nKind = static_cast<int32_t>(i % 4);
      stage.JoinCharaGroup(charas[i]);
    }
    std::vector<std::list<cCharaBase*>> expected(stage.CharaGroups().size());
    for (size_t i = 0; i < charas.size(); ++i) {
      if (c.leaves(i))
        stage.LeaveCharaGroup(charas[i]);
      else
        expected[i % 4].push_back(&charas[i]);
    }
    EXPECT_EQ(stage.CharaGroups(), expected) << c.what;
    // Leaving again finds nothing to take out.
    for (cChara& chara : charas) stage.LeaveCharaGroup(chara);
    for (const auto& group : stage.CharaGroups()) EXPECT_TRUE(group.empty()) << c.what;
  }
}

TEST(CharaGroups, ACharacterThatNeverJoinedLeavesTheGroupsAsTheyAre) {
  cStageState stage;
  cChara a, b, c;
  a.m_nKind = b.m_nKind = c.m_nKind = 2;
  stage.JoinCharaGroup(a);
  stage.JoinCharaGroup(c);
  stage.LeaveCharaGroup(b);
  EXPECT_EQ(stage.CharaGroups()[2], (std::list<cCharaBase*>{&a, &c}));
  // A kind outside the groups is a range error; the character goes to the first group, and leaves it.
  cChara stray;
  stray.m_nKind = -3;
  stage.JoinCharaGroup(stray);
  EXPECT_EQ(g_bQuit.load(), 1);
  g_bQuit = 0;
  EXPECT_EQ(stage.CharaGroups()[0], (std::list<cCharaBase*>{&stray}));
  stage.LeaveCharaGroup(stray);
  EXPECT_TRUE(stage.CharaGroups()[0].empty());
  EXPECT_EQ(stage.CharaGroups()[2], (std::list<cCharaBase*>{&a, &c}));
}

// A pass that copied a group's list reuses the copy while the group's stamp stays: every join and
// leave of that group changes it (to a value no group of any stage had), and no other group's.
TEST(CharaGroups, AStampChangesWithEveryChangeOfItsGroupAlone) {
  cStageState stage;
  cStageState other;
  cChara a, b;
  a.m_nKind = b.m_nKind = 1;
  std::set<uint64_t> seen;
  for (size_t g = 0; g < stage.CharaGroups().size(); ++g) {
    EXPECT_TRUE(seen.insert(stage.CharaGroupStamp(g)).second);
    EXPECT_TRUE(seen.insert(other.CharaGroupStamp(g)).second);
  }
  const uint64_t untouched = stage.CharaGroupStamp(2);
  const std::function<void()> changes[] = {
      [&] { stage.JoinCharaGroup(a); },
      [&] { stage.JoinCharaGroup(b); },
      [&] {
        stage.LeaveCharaGroup(a);
        EXPECT_EQ(stage.CharaGroupStamp(2), untouched);
      },
      [&] { stage.ClearCharaGroups(); },
  };
  for (const auto& change : changes) {
    change();
    EXPECT_TRUE(seen.insert(stage.CharaGroupStamp(1)).second);
  }
  // Joins and leaves of group 1 left group 2's stamp; the clear emptied every group.
  EXPECT_NE(stage.CharaGroupStamp(2), untouched);
  EXPECT_TRUE(seen.insert(stage.CharaGroupStamp(2)).second);
  // Leaving when not joined changes nothing.
  const uint64_t before = stage.CharaGroupStamp(1);
  stage.LeaveCharaGroup(b);
  EXPECT_EQ(stage.CharaGroupStamp(1), before);
}

// The characters of a group's row, its holes (characters that left) passed over.
std::vector<cCharaBase*> RowWithoutHoles(const cStageState& stage, size_t g) {
  std::vector<cCharaBase*> charas;
  for (cCharaBase* chara : stage.CharaGroupRow(g))
    if (chara) charas.push_back(chara);
  return charas;
}

// A group's row is its list in order after every join, leave and clear, holes passed over.
TEST(CharaGroups, AGroupsRowFollowsItsListThroughEveryChange) {
  cStageState stage;
  cChara a, b, c;
  a.m_nKind = b.m_nKind = c.m_nKind = 1;
  const auto rowIs = [&stage](std::vector<cCharaBase*> expected) {
    EXPECT_EQ(RowWithoutHoles(stage, 1), expected);
    const std::list<cCharaBase*>& list = stage.CharaGroups()[1];
    EXPECT_EQ(RowWithoutHoles(stage, 1), std::vector<cCharaBase*>(list.begin(), list.end()));
  };
  rowIs({});
  stage.JoinCharaGroup(a);
  rowIs({&a});
  stage.JoinCharaGroup(b);
  stage.JoinCharaGroup(c);
  rowIs({&a, &b, &c});
  EXPECT_TRUE(stage.CharaGroupRow(2).empty());
  stage.LeaveCharaGroup(b);
  rowIs({&a, &c});
  // A join after a leave goes to the row's end, past the hole.
  stage.JoinCharaGroup(b);
  rowIs({&a, &c, &b});
  stage.LeaveCharaGroup(a);
  stage.JoinCharaGroup(a);
  rowIs({&c, &b, &a});
  stage.ClearCharaGroups();
  rowIs({});
  EXPECT_TRUE(stage.CharaGroupRow(1).empty());
  stage.JoinCharaGroup(c);
  rowIs({&c});
}

// Leaves in any order (first, last, scattered, the row made compact again and again, joins
// between) keep the row in the list's order, its holes never more than half of it.
TEST(CharaGroups, ARowStaysInOrderAndAtMostTwiceItsGroupThroughLeaves) {
  cStageState stage;
  std::vector<cChara> charas(64);
  for (cChara& chara : charas) {
    chara.m_nKind = 3;
    stage.JoinCharaGroup(chara);
  }
  const auto check = [&stage](const char* after) {
    const std::list<cCharaBase*>& list = stage.CharaGroups()[3];
    EXPECT_EQ(RowWithoutHoles(stage, 3), std::vector<cCharaBase*>(list.begin(), list.end())) << after;
    EXPECT_LE(stage.CharaGroupRow(3).size(), 2 * list.size()) << after;
  };
  const size_t leaving[] = {0, 63, 5, 6, 7, 31, 32, 1, 2, 62, 40, 41, 42, 43, 44, 45, 46, 47, 10, 20, 30, 50, 60};
  for (size_t i : leaving) {
    stage.LeaveCharaGroup(charas[i]);
    check(("character " + std::to_string(i) + " left").c_str());
  }
  // Characters that left join again, at the end; then all but one leave.
  for (size_t i : {5u, 63u, 0u}) {
    stage.JoinCharaGroup(charas[i]);
    check(("character " + std::to_string(i) + " joined again").c_str());
  }
  for (size_t i = 1; i < charas.size(); ++i) {
    stage.LeaveCharaGroup(charas[i]);
    check(("character " + std::to_string(i) + " left in the end").c_str());
  }
  EXPECT_EQ(RowWithoutHoles(stage, 3), std::vector<cCharaBase*>{&charas[0]});
}

}  // namespace
