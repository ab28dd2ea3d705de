// Groups and calls nested in a code text: each level is evaluated, as deep as the text nests them,
// on any thread (the levels are kept on the heap, not in calls), and a failure deep inside goes as it
// does near the surface: the text around the failed level goes on with 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "data/save_data.h"
#include "flow/eval_world.h"
#include "flow/expression.h"

// A namespace of this file's own: its test program compiles several test files as one.
namespace expression_nesting_test {
namespace {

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

// Evaluates the text for an actor, C1 at 0 before.
cOutcome Eval(const std::string& text) {
  cOutcome outcome;
  cEvalWorld w;
  g_SaveData.m_anCommonVars[1] = 0;
  outcome.result = EvalCode(text, w.Actor());
  outcome.c1 = g_SaveData.m_anCommonVars[1];
  outcome.boxes = w.Boxes();
  return outcome;
}

TEST(ExpressionNesting, GroupsAndCallsAsDeepAsTheTextNestsThemGiveTheirValue) {
  for (const size_t depth : {size_t{64}, size_t{65}, size_t{1000}, size_t{100000}, size_t{1000000}}) {
    SCOPED_TRACE(depth);
    const cOutcome groups = Eval("C1 = " + Repeat("(", depth) + "1" + Repeat(")", depth));
    EXPECT_EQ(groups.result, 1);
    EXPECT_EQ(groups.c1, 1);
    EXPECT_EQ(groups.boxes, "");
    // rand(1, x) of x = 1 is 1 at every level, its argument a group times 1.
    const cOutcome calls = Eval("C1 = " + Repeat("rand(1,(", depth) + "1" + Repeat(") * 1)", depth));
    EXPECT_EQ(calls.result, 1);
    EXPECT_EQ(calls.c1, 1);
    EXPECT_EQ(calls.boxes, "");
    // Assignments at every level, each reading what the one inside it wrote (from 0; a variable
    // holds at most 999,999).
    const cOutcome writes = Eval(Repeat("(C1 = C1 + 1 ", depth) + Repeat(")", depth));
    EXPECT_EQ(writes.result, 1);
    EXPECT_EQ(writes.c1, static_cast<int32_t>(std::min<size_t>(depth, 999999)));
    // A call of one argument at the bottom: its box, once; its level fails and every level around
    // it goes on with 0.
    const cOutcome failed = Eval("C1 = 5 + " + Repeat("(", depth) + "rand(7)" + Repeat(")", depth));
    EXPECT_EQ(failed.result, 0);
    EXPECT_EQ(failed.c1, 5);
    EXPECT_EQ(failed.boxes, "関数 rand の引数が不正です！");
  }
}

}  // namespace
}  // namespace expression_nesting_test
