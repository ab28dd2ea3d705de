#include "objects/nesting_budget.h"

#include <algorithm>

#include "platform/stack_room.h"

cNestedRun::cNestedRun(cNestingBudget& budget, int32_t frame, const cNestingLimits& limits, int64_t work)
    : m_Budget(budget) {
  if (budget.nFrame != frame) {
    budget.nFrame = frame;
    budget.nNested = 0;
    budget.nNestedWork = budget.nWork = budget.nOuterNestedWork = 0;
  }
  const bool nested = budget.nDepth > 0;
  // The levels on the stack once this run entered weigh nestedRunWork each against the tightest of
  // the bounds: a chain is cut at that depth whatever work its runs do, and runs entered one after
  // another at one level (a subroutine called in a loop) pay nothing for it.
  const int64_t tightest = std::min({limits.maxNestedWork, limits.maxWork, limits.maxNestedWorkPerRun});
  if ((nested && limits.nestedRunWork > 0 && budget.nDepth > tightest / limits.nestedRunWork) ||
      work > limits.maxWork - budget.nWork ||
      (nested && (work > limits.maxNestedWork - budget.nNestedWork ||
                  work > limits.maxNestedWorkPerRun - budget.nOuterNestedWork))) {
    m_eRefusal = eNestingRefusal::kWork;
    return;
  }
  // A last guard that no build reaches on a thread that runs frames: with the weight of a nested
  // run's level (kNestedRunWork) the work bounds end a chain well inside its stack. It stays for a
  // thread of a smaller stack, where it cuts rather than overflows.
  if (!StackHasRoom()) {
    m_eRefusal = eNestingRefusal::kStack;
    return;
  }
  if (nested) {
    ++budget.nNested;
    budget.nNestedWork += work;
    budget.nOuterNestedWork += work;
  } else {
    budget.nOuterNestedWork = 0;
  }
  budget.nWork += work;
  ++budget.nDepth;
  m_bNested = nested;
}

bool cNestedRun::FirstRefusal() {
  int32_t* said = nullptr;
  switch (m_eRefusal) {
    case eNestingRefusal::kNone: return false;
    case eNestingRefusal::kWork: said = &m_Budget.bRefusalSaid; break;
    case eNestingRefusal::kStack: said = &m_Budget.bStackRefusalSaid; break;
  }
  if (*said) return false;
  *said = 1;
  return true;
}
