// The stage's characters by group: a character leaving takes its entry out of its group, the others
// staying in the order they joined, the hit passes and searches walking them in that order.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <list>
#include <set>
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

// A group's row is its list in order after every join, leave and clear, though it is copied only
// when the group changed: one read between the changes must not leave a stale row behind.
TEST(CharaGroups, AGroupsRowFollowsItsListThroughEveryChange) {
  cStageState stage;
  cChara a, b, c;
  a.m_nKind = b.m_nKind = c.m_nKind = 1;
  const auto rowIs = [&stage](std::vector<cCharaBase*> expected) {
    EXPECT_EQ(stage.CharaGroupRow(1), expected);
    EXPECT_EQ(stage.CharaGroupRow(1), expected);  // read again, unchanged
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
  // A join at the end of a row just read, and one after a change the row has not followed.
  stage.JoinCharaGroup(b);
  rowIs({&a, &c, &b});
  stage.LeaveCharaGroup(a);
  stage.JoinCharaGroup(a);
  rowIs({&c, &b, &a});
  stage.ClearCharaGroups();
  rowIs({});
  stage.JoinCharaGroup(c);
  rowIs({&c});
}

}  // namespace
