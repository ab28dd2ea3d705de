// Repeat ("ループ") commands written out when a flow is installed: the block after the repeat as
// often as it repeats, cut at the end of the list, nested repeats, the item-context repeat, and the
// limits that keep a broken or hostile list from growing without end or looping for ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/log.h"
#include "data/flow_cmd.h"
#include "objects/flow_runner.h"
#include "objects/play_objects.h"
#include "objects/stage_memory.h"
#include "test_support/fresh_play_objects.h"
#include "test_support/temp_dir.h"

namespace {

// A list described by letters: a-z plain commands (kind 1, the letter in parameter 0), "L(p0,p1)"
// as a repeat.
cFlowCmd Plain(char letter) {
  cFlowCmd cmd;
  cmd.m_nKind = 1;
  cmd.m_anParams = {letter};
  return cmd;
}

cFlowCmd Repeat(int times, int length, int context = 0) {
  cFlowCmd cmd;
  cmd.m_nContext = static_cast<int8_t>(context);
  cmd.m_nKind = static_cast<int8_t>(context ? 24 : 39);
  cmd.m_anParams = {times, length};
  return cmd;
}

std::string Letters(const std::vector<cFlowCmd>& cmds) {
  std::string s;
  for (const cFlowCmd& cmd : cmds) {
    if (cmd.m_nKind == 1)
      s += static_cast<char>(cmd.m_anParams.at(0));
    else
      s += 'L';
  }
  return s;
}

std::vector<cFlowCmd> List(std::initializer_list<cFlowCmd> cmds) { return cmds; }

}  // namespace

TEST(RepeatExpansion, TheBlockIsWrittenOutAsOftenAsItRepeats) {
  struct Case {
    std::vector<cFlowCmd> cmds;
    std::string expanded;
  };
  const Case cases[] = {
      {List({Repeat(3, 2), Plain('a'), Plain('b'), Plain('c')}), "abababc"},
      {List({Repeat(3, 5), Plain('a'), Plain('b')}), "ababab"},  // cut at the end of the list
      {List({Plain('x'), Repeat(1, 2), Plain('a'), Plain('b')}), "xab"},
      {List({Repeat(0, 2), Plain('a'), Plain('b')}), "ab"},
      {List({Repeat(-4, 2), Plain('a'), Plain('b')}), "ab"},
      {List({Repeat(3, 0), Plain('a')}), "a"},
      {List({Repeat(3, -2), Plain('a')}), "a"},
      {List({Plain('a'), Repeat(4, 1)}), "a"},  // nothing after it
      {List({Repeat(2, 3), Repeat(2, 1), Plain('a'), Plain('b')}), "aabaab"},
      {List({Repeat(2, 1), Plain('a'), Repeat(3, 1), Plain('b')}), "aabbb"},
      {List({Repeat(2, 2, 1), Plain('a'), Plain('b')}), "abab"},  // the item context's repeat
  };
  for (const Case& c : cases) {
    std::vector<cFlowCmd> cmds = c.cmds;
    ExpandRepeats(cmds);
    EXPECT_EQ(Letters(cmds), c.expanded);
  }
  // Kind 24 of the character context and kind 39 of the item context are other commands.
  std::vector<cFlowCmd> others = {Repeat(2, 1), Plain('a')};
  others[0].m_nKind = 24;
  EXPECT_EQ(ExpandOneRepeat(others), 0);
  others[0].m_nContext = 1;
  others[0].m_nKind = 39;
  EXPECT_EQ(ExpandOneRepeat(others), 0);
}

TEST(RepeatExpansion, OneStepExpandsTheFirstRepeatOnly) {
  std::vector<cFlowCmd> cmds = {Plain('x'), Repeat(2, 1), Plain('a'), Repeat(2, 1), Plain('b')};
  EXPECT_EQ(ExpandOneRepeat(cmds), 1);
  EXPECT_EQ(Letters(cmds), "xaaLb");
  EXPECT_EQ(ExpandOneRepeat(cmds), 1);
  EXPECT_EQ(ExpandOneRepeat(cmds), 0);
  EXPECT_EQ(Letters(cmds), "xaabb");
}

// Only memory bounds a list: a repeat writes out every copy of its block, nested ones multiply, and a
// list that would not fit the room given is left as it was.
TEST(RepeatExpansion, TheListIsWrittenOutWholeWithinItsRoom) {
  struct Case {
    std::vector<cFlowCmd> cmds;
    size_t as;  // how many plain commands the list holds once written out
  };
  const Case cases[] = {
      {List({Repeat(10000, 1), Plain('a')}), 10000},
      {List({Repeat(100000, 1), Plain('a')}), 100000},
      {List({Repeat(100, 2), Repeat(100, 1), Plain('a')}), 10000},
      {List({Repeat(9000, 3), Plain('a'), Repeat(2, 1), Plain('b'), Plain('c')}), 9000u * 3 + 1},
  };
  for (const Case& c : cases) {
    std::vector<cFlowCmd> cmds = c.cmds;
    ASSERT_TRUE(ExpandRepeats(cmds));
    EXPECT_EQ(cmds.size(), c.as);
    EXPECT_EQ(Letters(cmds).find('L'), std::string::npos);
  }
  // Far more than any room: refused at once, nothing written.
  std::vector<cFlowCmd> cmds = {Repeat(2147483647, 2147483647), Plain('a'), Plain('b')};
  EXPECT_FALSE(ExpandRepeats(cmds, int64_t{1} << 20));
  EXPECT_EQ(Letters(cmds), "Lab");
  // Nested: the inner repeats find the room gone.
  cmds = {Repeat(1000, 2), Repeat(1000, 1), Plain('a')};
  EXPECT_FALSE(ExpandRepeats(cmds, 1000 * CmdBytes(Plain('a'))));
  EXPECT_EQ(Letters(cmds), "LLa");
  cmds = {Repeat(10, 1), Plain('a')};
  EXPECT_TRUE(ExpandRepeats(cmds, 10 * CmdBytes(Plain('a'))));
  EXPECT_EQ(Letters(cmds), "aaaaaaaaaa");
}

TEST(RepeatExpansion, RepeatsThatOnlyReproduceThemselvesEnd) {
  // A repeat whose block is only the next repeat copies it and goes, leaving the list as it was.
  std::vector<cFlowCmd> cmds = {Repeat(2, 1), Repeat(2, 1), Plain('a')};
  ExpandRepeats(cmds);
  EXPECT_EQ(Letters(cmds), "a");
}

TEST(RepeatExpansion, ARepeatWithoutItsTwoParametersTakesTheFatalPath) {
  g_bQuit = 0;
  std::vector<cFlowCmd> cmds = {Repeat(2, 1), Plain('a')};
  cmds[0].m_anParams = {3};
  EXPECT_EQ(ExpandOneRepeat(cmds), 1);
  EXPECT_EQ(g_bQuit.load(), 1);
  g_bQuit = 0;
}

// The whole expansion writes the list out in one pass; it must leave exactly what expanding the first
// repeat again and again leaves, and refuse the lists that stepping finds no room for.
TEST(RepeatExpansion, OnePassLeavesWhatRepeatedStepsLeave) {
  uint32_t state = 12345;
  const auto next = [&](uint32_t below) {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) % below);
  };
  for (int round = 0; round < 2000; ++round) {
    std::vector<cFlowCmd> cmds;
    const int size = 1 + next(8);
    for (int i = 0; i < size; ++i) {
      if (next(3) == 0) {
        cmds.push_back(Repeat(next(6) - 1, next(5) - 1));
      } else {
        cFlowCmd cmd = Plain(static_cast<char>('a' + next(26)));
        if (next(4) == 0) cmd.m_strText.assign(static_cast<size_t>(next(3) * 500), 'x');  // weighs more
        cmds.push_back(cmd);
      }
    }
    // Some rounds have little room, so that it cuts.
    const int64_t room = next(2) ? (1 + next(40)) * CmdBytes(Plain('a')) : INT64_MAX;
    std::vector<cFlowCmd> stepped = cmds;
    int64_t work = 0;
    int result = 0;
    // The long ones (repeats copying repeats, each step moving the whole list) are not compared.
    while ((result = ExpandOneRepeat(stepped, room)) == 1)
      if ((work += static_cast<int64_t>(stepped.size())) > (int64_t{1} << 16)) break;
    if (result == 1) continue;
    const std::vector<cFlowCmd> before = cmds;
    const bool fits = ExpandRepeats(cmds, room);
    ASSERT_EQ(fits, result == 0) << "round " << round;
    ASSERT_EQ(Letters(cmds), Letters(fits ? stepped : before)) << "round " << round;
  }
}
