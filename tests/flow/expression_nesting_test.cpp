// Groups and calls nested in a code text: each level is evaluated, as deep as the text nests them
// (the deep texts run on a thread with a stack as deep as the game's frame threads have); nested
// deeper than the thread's stack has room for, the evaluation fails, the text around the group goes
// on with 0, and the report log says so once for the stage.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <thread>

#include "core/log.h"
#include "data/save_data.h"
#include "flow/eval_world.h"
#include "flow/expression.h"
#include "platform/stack_room.h"
#include "test_support/temp_dir.h"

namespace {

// The thread checker keeps no call stack deeper than 65,536 calls, and these nest far deeper: they
// run in the other builds.
[[maybe_unused]] constexpr const char* kTooDeepForTheThreadChecker =
    "nests deeper than the thread checker's call stacks hold";

std::string Repeat(const std::string& part, size_t times) {
  std::string text;
  text.reserve(part.size() * times);
  for (size_t i = 0; i < times; ++i) text += part;
  return text;
}

struct cOutcome {
  int result = -1;
  int32_t c1 = -1;
  std::string boxes;
};

// Evaluates the text on a thread with a deep stack.
cOutcome EvalOnDeepStack(const std::string& text) {
  cOutcome outcome;
  StartDeepStackThread([&] {
    cEvalWorld w;
    g_SaveData.m_anCommonVars[1] = 0;
    outcome.result = EvalCode(text, w.Actor());
    outcome.c1 = g_SaveData.m_anCommonVars[1];
    outcome.boxes = w.Boxes();
  }).join();
  return outcome;
}

TEST(ExpressionNesting, GroupsAndCallsAsDeepAsTheTextNestsThemGiveTheirValue) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << kTooDeepForTheThreadChecker;
#endif

  for (const size_t depth : {size_t{64}, size_t{65}, size_t{1000}, size_t{100000}}) {
    SCOPED_TRACE(depth);
    const cOutcome groups = EvalOnDeepStack("C1 = " + Repeat("(", depth) + "1" + Repeat(")", depth));
    EXPECT_EQ(groups.result, 1);
    EXPECT_EQ(groups.c1, 1);
    EXPECT_EQ(groups.boxes, "");
    // rand(1, x) of x = 1 is 1 at every level, its argument a group times 1.
    const cOutcome calls = EvalOnDeepStack("C1 = " + Repeat("rand(1,(", depth) + "1" + Repeat(") * 1)", depth));
    EXPECT_EQ(calls.result, 1);
    EXPECT_EQ(calls.c1, 1);
    EXPECT_EQ(calls.boxes, "");
    // Assignments at every level, each reading what the one inside it wrote (from 0).
    const cOutcome writes = EvalOnDeepStack(Repeat("(C1 = C1 + 1 ", depth) + Repeat(")", depth));
    EXPECT_EQ(writes.result, 1);
    EXPECT_EQ(writes.c1, static_cast<int32_t>(depth));
  }
}

TEST(ExpressionNesting, GroupsDeeperThanTheStackHasRoomForFailAndAreReportedOnce) {
  const std::string log = TestTempPath("expression_nesting_report.txt");
  ASSERT_EQ(ReportLogInit(log.c_str()), 1);
  {
    cEvalWorld w;
    // Every level takes at least a return address and a frame pointer: more levels than this thread's
    // stack holds.
    const size_t depth = StackRoomLeft() / 16;
    const std::string text = "C1 = 5 + " + Repeat("(", depth) + "7" + Repeat(")", depth);
    for (int time = 0; time < 2; ++time) {
      g_SaveData.m_anCommonVars[1] = -1;
      EXPECT_EQ(EvalCode(text, w.Actor()), 0);
      EXPECT_EQ(g_SaveData.m_anCommonVars[1], 5) << "the text around the group goes on with 0";
    }
    EXPECT_EQ(w.Boxes(), "");
    // A text within the room still evaluates.
    EXPECT_EQ(EvalCode("C1 = ((2))", w.Actor()), 1);
    EXPECT_EQ(g_SaveData.m_anCommonVars[1], 2);
  }
  std::ifstream in(log);
  int reports = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find("deeper than the stack has room for") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 1);
}

}  // namespace
