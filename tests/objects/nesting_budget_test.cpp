// The per-frame budget of runs started inside runs: the runs of one frame share it whatever
// outermost run they come from, a new frame renews it, and the frame's work bounds the outermost runs
// as well.
#include "objects/nesting_budget.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr cNestingLimits kLimits{3, 4, 100, 250};

// Enters `count` runs nested in an outermost one of the frame (each inside the one before, as deep as
// the limits let them); how many entered.
int NestedRunsEntered(cNestingBudget& budget, int frame, int count, int64_t work = 1) {
  cNestedRun outermost(budget, frame, kLimits, work);
  EXPECT_TRUE(outermost.Entered());
  int entered = 0;
  for (int i = 0; i < count; ++i) {
    // Each nested run ends before the next begins: only the count of nested runs grows.
    cNestedRun nested(budget, frame, kLimits, work);
    if (nested.Entered()) ++entered;
  }
  return entered;
}

TEST(NestingBudget, TheOutermostRunsOfAFrameShareItsNestedRuns) {
  cNestingBudget budget;
  budget.NewStage();
  EXPECT_EQ(NestedRunsEntered(budget, 0, 3), 3);
  // Another outermost run of the same frame: one nested run is left of the four.
  EXPECT_EQ(NestedRunsEntered(budget, 0, 3), 1);
  EXPECT_EQ(NestedRunsEntered(budget, 0, 3), 0);
  // The next frame renews them.
  EXPECT_EQ(NestedRunsEntered(budget, 1, 3), 3);
  EXPECT_EQ(budget.nDepth, 0);
}

TEST(NestingBudget, DepthAndWorkBoundTheNestedRuns) {
  cNestingBudget budget;
  budget.NewStage();
  cNestedRun outermost(budget, 0, kLimits, 10);
  std::vector<std::unique_ptr<cNestedRun>> chain;
  for (int i = 0; i < 3; ++i) chain.push_back(std::make_unique<cNestedRun>(budget, 0, kLimits, 10));
  EXPECT_TRUE(chain[0]->Entered());
  EXPECT_TRUE(chain[1]->Entered());
  EXPECT_FALSE(chain[2]->Entered()) << "three deep, the outermost included";
  chain.clear();
  // 20 of the nested runs' 100 are spent: a nested run of 81 is refused, one of 80 enters.
  EXPECT_FALSE(cNestedRun(budget, 0, kLimits, 81).Entered());
  EXPECT_TRUE(cNestedRun(budget, 0, kLimits, 80).Entered());
}

TEST(NestingBudget, TheFramesWorkBoundsTheOutermostRunsAndIsReportedOnce) {
  cNestingBudget budget;
  budget.NewStage();
  EXPECT_TRUE(cNestedRun(budget, 5, kLimits, 200).Entered());
  cNestedRun refused(budget, 5, kLimits, 51);
  EXPECT_FALSE(refused.Entered());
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

}  // namespace
