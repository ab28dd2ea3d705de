// The per-frame budget of runs started inside runs: the runs of one frame share its work whatever
// outermost run they come from, a new frame renews it, the frame's work bounds the outermost runs as
// well, a run started inside another weighs its level on the stack besides its own work, and no
// depth is set: without a bound on the work, a run is refused for its nesting only when the stack
// has no room left (the last guard).
#include "objects/nesting_budget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/stack_room.h"

namespace {

constexpr cNestingLimits kLimits{100, 250};

// Enters `count` runs nested in an outermost one of the frame (each ending before the next begins);
// how many entered.
int NestedRunsEntered(cNestingBudget& budget, int frame, int count, int64_t work) {
  cNestedRun outermost(budget, frame, kLimits, work);
  EXPECT_TRUE(outermost.Entered());
  int entered = 0;
  for (int i = 0; i < count; ++i) {
    cNestedRun nested(budget, frame, kLimits, work);
    if (nested.Entered()) ++entered;
  }
  return entered;
}

TEST(NestingBudget, TheOutermostRunsOfAFrameShareTheNestedRunsWork) {
  cNestingBudget budget;
  budget.NewStage();
  EXPECT_EQ(NestedRunsEntered(budget, 0, 3, 30), 3);
  // Another outermost run of the same frame: 10 of the nested runs' 100 are left.
  EXPECT_EQ(NestedRunsEntered(budget, 0, 3, 10), 1);
  EXPECT_EQ(NestedRunsEntered(budget, 0, 3, 10), 0);
  // The next frame renews it.
  EXPECT_EQ(NestedRunsEntered(budget, 1, 3, 30), 3);
  EXPECT_EQ(budget.nDepth, 0);
}

// Limits per outermost run (the stage's set-up): each outermost run gets the same room for the runs
// nested in it, and only the whole's bound ends them all.
TEST(NestingBudget, EachOutermostRunHasItsOwnRoomForItsNestedRuns) {
  constexpr cNestingLimits kPerRun{250, INT64_MAX, 100};
  const auto entered = [&](cNestingBudget& budget, int count) {
    cNestedRun outermost(budget, 0, kPerRun, 1000);  // its own work counts for neither
    EXPECT_TRUE(outermost.Entered());
    int n = 0;
    for (int i = 0; i < count; ++i) n += cNestedRun(budget, 0, kPerRun, 30).Entered() ? 1 : 0;
    return n;
  };
  cNestingBudget budget;
  budget.NewStage();
  EXPECT_EQ(entered(budget, 5), 3);  // 90 of the run's 100
  EXPECT_EQ(entered(budget, 5), 3);  // the next outermost run starts afresh
  EXPECT_EQ(entered(budget, 5), 2);  // 180 of the whole's 250 were spent
  EXPECT_EQ(entered(budget, 5), 0);
  EXPECT_EQ(budget.nDepth, 0);
}

TEST(NestingBudget, OnlyWorkBoundsTheNestedRunsNotTheirDepthOrCount) {
  cNestingBudget budget;
  budget.NewStage();
  constexpr cNestingLimits kRoomy{1 << 20, 1 << 20};
  cNestedRun outermost(budget, 0, kRoomy, 1);
  std::vector<std::unique_ptr<cNestedRun>> chain;
  for (int i = 0; i < 5000; ++i) chain.push_back(std::make_unique<cNestedRun>(budget, 0, kRoomy, 1));
  for (const auto& run : chain) ASSERT_TRUE(run->Entered());
  EXPECT_EQ(budget.nDepth, 5001);
  chain.clear();
  // 5001 of the frame's work are spent.
  EXPECT_FALSE(cNestedRun(budget, 0, kRoomy, (1 << 20) - 5000).Entered());
  EXPECT_TRUE(cNestedRun(budget, 0, kRoomy, (1 << 20) - 5001).Entered());
}

TEST(NestingBudget, TheFramesWorkBoundsTheOutermostRunsAndIsReportedOnce) {
  cNestingBudget budget;
  budget.NewStage();
  EXPECT_TRUE(cNestedRun(budget, 5, kLimits, 200).Entered());
  cNestedRun refused(budget, 5, kLimits, 51);
  EXPECT_FALSE(refused.Entered());
  EXPECT_EQ(refused.Refusal(), eNestingRefusal::kWork);
  EXPECT_TRUE(refused.FirstRefusal());
  cNestedRun again(budget, 5, kLimits, 51);
  EXPECT_FALSE(again.FirstRefusal());
  EXPECT_TRUE(cNestedRun(budget, 5, kLimits, 50).Entered());
  EXPECT_TRUE(cNestedRun(budget, 6, kLimits, 250).Entered());
  // A new stage reports again.
  budget.NewStage();
  EXPECT_TRUE(cNestedRun(budget, 0, kLimits, 250).Entered());
  cNestedRun past(budget, 0, kLimits, 1);
  EXPECT_TRUE(past.FirstRefusal());
}

// The levels of a chain weigh nestedRunWork each against the tightest bound (600 here), whatever
// their work: the seventh level would weigh 700. The runs' work is theirs alone; the outermost
// run's level weighs nothing.
TEST(NestingBudget, ARunInsideAnotherWeighsItsLevel) {
  constexpr cNestingLimits kWeighed{1000, 1100, 600, 100};
  cNestingBudget budget;
  budget.NewStage();
  cNestedRun outermost(budget, 0, kWeighed, 5);
  ASSERT_TRUE(outermost.Entered());
  std::vector<std::unique_ptr<cNestedRun>> chain;
  while (chain.size() < 10) {
    chain.push_back(std::make_unique<cNestedRun>(budget, 0, kWeighed, 5));
    if (!chain.back()->Entered()) break;
  }
  EXPECT_EQ(chain.size(), 7u);
  EXPECT_EQ(chain.back()->Refusal(), eNestingRefusal::kWork);
  EXPECT_EQ(budget.nNestedWork, 30);
  EXPECT_EQ(budget.nWork, 35);
  // Runs entered one after another at one level pay only their work: once the chain is gone, a
  // hundred of 5 fit beside its 30 in the outermost run's 600.
  chain.clear();
  int entered = 0;
  for (int i = 0; i < 100; ++i) entered += cNestedRun(budget, 0, kWeighed, 5).Entered() ? 1 : 0;
  EXPECT_EQ(entered, 100);
  EXPECT_EQ(budget.nOuterNestedWork, 530);
  // Limits lowered for a test of the bounds keep the weight.
  EXPECT_EQ(kWeighed.Lowered(2).nestedRunWork, 100);
  EXPECT_EQ(kWeighed.Lowered(2).maxNestedWorkPerRun, 150);
}

// Enters runs each inside the one before until one is refused; the refusal and its depth.
struct cDeepest {
  eNestingRefusal refusal = eNestingRefusal::kNone;
  int32_t depth = 0;
  size_t roomLeft = 0;
  bool firstReport = false;
};
void NestUntilRefused(cNestingBudget& budget, cDeepest& deepest) {
  cNestedRun run(budget, 0, {}, 0);
  if (!run.Entered()) {
    deepest = {run.Refusal(), budget.nDepth, StackRoomLeft(), run.FirstRefusal()};
    return;
  }
  NestUntilRefused(budget, deepest);
}

// Without a bound on the work (which the game's runs always have), nesting without end is refused
// where the stack keeps its margin free, not before, and the refusal is reported once a stage; the
// runs entered all end.
TEST(NestingBudget, RunsWithoutAWorkBoundNestUntilTheStackHasNoRoomLeft) {
  cNestingBudget budget;
  budget.NewStage();
  const size_t room = StackRoomLeft();
  ASSERT_GT(room, 2 * kStackSafetyMargin) << "the test thread's stack is too small to show it";
  cDeepest deepest;
  NestUntilRefused(budget, deepest);
  EXPECT_EQ(deepest.refusal, eNestingRefusal::kStack);
  EXPECT_LT(deepest.roomLeft, kStackSafetyMargin + 4096);
  // Each level takes a few hundred bytes at most: the stack, not a count, ended the nesting.
  EXPECT_GT(int64_t{deepest.depth}, static_cast<int64_t>((room - kStackSafetyMargin) / 4096));
  EXPECT_TRUE(deepest.firstReport);
  EXPECT_EQ(budget.nDepth, 0);
  NestUntilRefused(budget, deepest);
  EXPECT_FALSE(deepest.firstReport) << "reported once a stage";
  budget.NewStage();
  NestUntilRefused(budget, deepest);
  EXPECT_TRUE(deepest.firstReport);
}

}  // namespace
