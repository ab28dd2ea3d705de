#pragma once
// A bound on runs that start runs of their own inside them: a flow's before-stage-start run that
// starts flows with before-stage-start runs, an item whose commands get items. A game's data can make
// such a chain endless (a flow that starts itself) or exponential (two flows that each start the
// other and themselves), so both the nesting depth and the number of nested runs under one outermost
// run are bounded. The budget lives in the stage (cStageState).
#include <cstdint>

struct cNestingBudget {
  int32_t nDepth = 0;        // runs under way now, the outermost included
  int32_t nNested = 0;       // runs entered inside another since the outermost began
  int64_t nWork = 0;         // their work (commands walked) since the outermost began
  int32_t bRefusalSaid = 0;  // a refused run was reported (the stage's set-up clears it)
};

// One run for its lifetime, when the budget allows it: an outermost run always enters and renews
// the count; a nested one enters while the depth stays below maxDepth and the nested runs below
// maxNested, and their work (a nested run's `work`, e.g. the commands it walks) within maxWork: a
// few nested runs of long flows cost as much as many of short ones. A refused run changes nothing
// but the report flag (FirstRefusal).
class cNestedRun {
 public:
  cNestedRun(cNestingBudget& budget, int maxDepth, int maxNested, int64_t work = 0, int64_t maxWork = INT64_MAX)
      : m_Budget(budget) {
    if (budget.nDepth == 0) {
      budget.nNested = 0;
      budget.nWork = 0;
    } else if (budget.nDepth >= maxDepth || budget.nNested >= maxNested || work > maxWork - budget.nWork) {
      return;
    } else {
      ++budget.nNested;
      budget.nWork += work;
    }
    ++budget.nDepth;
    m_bEntered = true;
  }
  ~cNestedRun() {
    if (m_bEntered) --m_Budget.nDepth;
  }
  cNestedRun(const cNestedRun&) = delete;
  cNestedRun& operator=(const cNestedRun&) = delete;

  bool Entered() const { return m_bEntered; }
  // For a refused run: true the first time since the report flag was cleared, so that a runaway
  // chain is reported once, not once per branch, nor once per frame when play starts it again.
  bool FirstRefusal() {
    if (m_bEntered || m_Budget.bRefusalSaid) return false;
    m_Budget.bRefusalSaid = 1;
    return true;
  }

 private:
  cNestingBudget& m_Budget;
  bool m_bEntered = false;
};
