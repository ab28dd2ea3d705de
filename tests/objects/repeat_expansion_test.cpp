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
#include "objects/stage_cmd_bound.h"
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

TEST(RepeatExpansion, TheListStaysWithinItsLimit) {
  g_bQuit = 0;
  std::vector<cFlowCmd> cmds = {Repeat(2147483647, 2147483647), Plain('a'), Plain('b')};
  ExpandRepeats(cmds);
  EXPECT_LE(cmds.size(), static_cast<size_t>(kMaxFlowCmds));
  EXPECT_GE(cmds.size(), static_cast<size_t>(kMaxFlowCmds) - 2);
  EXPECT_EQ(Letters(cmds).find_first_not_of("ab"), std::string::npos);

  // Nested repeats multiply; the limit holds for the whole list.
  cmds = {Repeat(1000, 2), Repeat(1000, 1), Plain('a')};
  ExpandRepeats(cmds);
  EXPECT_LE(cmds.size(), static_cast<size_t>(kMaxFlowCmds));
  EXPECT_EQ(Letters(cmds).find('L'), std::string::npos);
  EXPECT_EQ(g_bQuit.load(), 0);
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

// The stage's bound on commands: the count is what the stage's objects have been given since its
// set-up, brought down to what they hold now when it runs short, so commands of objects that have
// gone leave room; once an expansion was cut at the bound, no repeat makes copies any more.
TEST(RepeatExpansion, TheStagesBoundCountsWhatItsObjectsHold) {
  cFreshPlayObjects fresh;
  CountStageCmds(kMaxStageCmds);  // given earlier to objects that are gone
  std::vector<cFlowCmd> cmds = {Repeat(3, 1), Plain('a')};
  ExpandRepeats(cmds);
  EXPECT_EQ(Letters(cmds), "aaa");
  EXPECT_FALSE(StageCmdBoundReached());

  NoteStageCmdBoundReached();
  cmds = {Repeat(3, 1), Plain('a')};
  ExpandRepeats(cmds);
  EXPECT_EQ(Letters(cmds), "a");
  ResetStageCmds();
  EXPECT_FALSE(StageCmdBoundReached());
}

// The whole expansion writes the list out in one pass; it must leave exactly what expanding the first
// repeat again and again leaves, the cuts at the list's limit and at the stage's bound included.
TEST(RepeatExpansion, OnePassLeavesWhatRepeatedStepsLeave) {
  cFreshPlayObjects fresh;
  const auto compare = [](std::vector<cFlowCmd> cmds, int64_t counted, const std::string& what) {
    std::vector<cFlowCmd> stepped = cmds;
    ResetStageCmds();
    CountStageCmds(counted);
    // Long expansions (the one pass drops the repeats left past 2^20 commands written) are not
    // compared here: stepping through them takes long.
    int64_t work = 0;
    while (ExpandOneRepeat(stepped)) {
      work += static_cast<int64_t>(stepped.size());
      if (work > (int64_t{1} << 16)) return;
    }
    const bool steppedReached = StageCmdBoundReached();
    ResetStageCmds();
    CountStageCmds(counted);
    ExpandRepeats(cmds);
    ASSERT_EQ(Letters(cmds), Letters(stepped)) << what;
    for (size_t i = 0; i < cmds.size(); ++i) ASSERT_EQ(cmds[i].m_strText.size(), stepped[i].m_strText.size()) << what;
    ASSERT_EQ(StageCmdBoundReached(), steppedReached) << what;
  };
  // The stage's objects hold all but a few dozen commands' room (one item's long text), so that the
  // stage's bound cuts the rounds that start near it.
  cFlowCmd held;
  held.m_strText.assign(static_cast<size_t>((kMaxStageCmds - 41) * kBytesPerStageCmd), 'x');
  g_ItemList.emplace_back().m_Type.m_aCmds.push_back(std::move(held));
  // Cut at the list's limit, the first repeat or a later one.
  compare(List({Repeat(5000, 2), Plain('a'), Plain('b'), Repeat(3, 1), Plain('c')}), 0, "limit");
  compare(List({Plain('a'), Repeat(3, 2), Repeat(4000, 1), Plain('b'), Plain('c')}), 0, "limit, nested");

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
    // Some rounds start near the stage's bound, so that it cuts.
    const int64_t counted = next(2) ? kMaxStageCmds - next(60) : 0;  // brought down to the item's
    compare(cmds, counted, "round " + std::to_string(round));
  }
  ResetStageCmds();
}

// Lists whose expansion runs into the list's limit again and again, or past the work bound: the one
// pass leaves the same list and writes the same report lines, in the same order and number, as
// expanding the first repeat again and again, with the repeats left dropped once more than 2^20
// commands have been written.
TEST(RepeatExpansion, OnePassReportsWhatRepeatedStepsReport) {
  cFreshPlayObjects fresh;
  const std::string log = TestTempPath("repeat_expansion_report.txt");
  const auto expandAndReport = [&](std::vector<cFlowCmd>& cmds, bool stepwise) {
    EXPECT_EQ(ReportLogInit(log.c_str()), 1);
    ResetStageCmds();
    g_bQuit = 0;
    if (stepwise) {
      int64_t written = 0;
      while (ExpandOneRepeat(cmds)) {
        written += static_cast<int64_t>(cmds.size());
        if (written > (int64_t{1} << 20)) {
          ReportLogPrintf("err Loop ( %d )", static_cast<int>(cmds.size()));
          std::erase_if(cmds, [](const cFlowCmd& cmd) { return cmd.m_nKind != 1; });
          break;
        }
      }
    } else {
      ExpandRepeats(cmds);
    }
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str() + (g_bQuit.load() ? "quit" : "") + (StageCmdBoundReached() ? "bound" : "");
  };
  const auto repeats = [](int count, int times, int length, int context = 0) {
    return std::vector<cFlowCmd>(static_cast<size_t>(count), Repeat(times, length, context));
  };
  const auto join = [](std::vector<cFlowCmd> a, const std::vector<cFlowCmd>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    std::vector<cFlowCmd> cmds;
    const char* what;
  };
  std::vector<cFlowCmd> missing = List({Repeat(2, 1), Repeat(3, 2), Plain('a'), Plain('b')});
  missing[1].m_anParams = {3};
  std::vector<cFlowCmd> none = List({Repeat(2, 1), Plain('a'), Repeat(3, 2), Plain('b')});
  none[2].m_anParams.clear();
  const Case cases[] = {
      {List({Repeat(2, 1), Repeat(2, 1), Plain('a')}), "repeats copying each other"},
      {join(repeats(4000, 2, 1), List({Plain('a')})), "a long row of them"},
      {join(repeats(8000, 1, 0), List({Plain('a'), Plain('b')})), "many repeats making no copies"},
      {List({Repeat(2, 1), Repeat(5000, 2), Plain('a'), Plain('b')}), "cut at the limit again and again"},
      {List({Repeat(2, 1, 1), Repeat(5000, 2, 1), Plain('a'), Plain('b')}), "the same in the item context"},
      {List({Plain('x'), Repeat(9000, 3), Plain('a'), Repeat(2, 1), Plain('b'), Plain('c')}), "cut, then nested"},
      {missing, "a repeat with one parameter"},
      {none, "a repeat without parameters"},
  };
  for (const Case& c : cases) {
    std::vector<cFlowCmd> stepped = c.cmds;
    const std::string steppedReport = expandAndReport(stepped, true);
    std::vector<cFlowCmd> onePass = c.cmds;
    const std::string onePassReport = expandAndReport(onePass, false);
    EXPECT_EQ(Letters(onePass), Letters(stepped)) << c.what;
    EXPECT_EQ(onePassReport, steppedReport) << c.what;
    EXPECT_FALSE(steppedReport.empty()) << c.what;  // each case reports something
  }
  g_bQuit = 0;
  ResetStageCmds();
}
