#pragma once
// A bound on runs that start runs of their own inside them: a flow's before-stage-start run that
// starts flows with before-stage-start runs, an item whose commands get items. A game's data can make
// such a chain endless (a flow that starts itself) or exponential (two flows that each start the
// other and themselves), and many flows in play can start such a chain again and again in one frame,
// so the nesting depth, the number of nested runs and the work of all runs are bounded per frame: the
// frame's outermost runs share one budget. The budget lives in the stage (cStageState).
#include <cstdint>

struct cNestingBudget {
  int32_t nDepth = 0;        // runs under way now, the outermost included
  int32_t nFrame = -1;       // the frame the counts below are for (-1: none yet)
  int32_t nNested = 0;       // runs entered inside another in that frame
  int64_t nNestedWork = 0;   // their work (commands walked) in that frame
  int64_t nWork = 0;         // the work of all runs in that frame, the outermost included
  int32_t bRefusalSaid = 0;  // a refused run was reported (cleared by NewStage)

  // A new stage or attempt: the counts start again and the next refusal is reported.
  void NewStage() {
    nFrame = -1;
    nNested = 0;
    nNestedWork = nWork = 0;
    bRefusalSaid = 0;
  }
};

// What the runs of one frame may do. A nested run enters while the depth stays below maxDepth, the
// nested runs below maxNested, and the nested runs' work (its own `work` included, e.g. the commands
// it walks) within maxNestedWork; any run, the outermost too, enters only while the work of all runs
// of the frame stays within maxWork. Set maxWork above what the stage's outermost runs of one frame
// can do on their own plus maxNestedWork, and runs that start no others are never refused.
struct cNestingLimits {
  int32_t maxDepth = 0;
  int32_t maxNested = 0;
  int64_t maxNestedWork = INT64_MAX;
  int64_t maxWork = INT64_MAX;
};

// One run for its lifetime, when the budget allows it (`frame`: the frame it runs in; a new frame
// renews the counts). A refused run changes nothing but the report flag (FirstRefusal).
class cNestedRun {
 public:
  cNestedRun(cNestingBudget& budget, int32_t frame, const cNestingLimits& limits, int64_t work = 0) : m_Budget(budget) {
    if (budget.nFrame != frame) {
      budget.nFrame = frame;
      budget.nNested = 0;
      budget.nNestedWork = budget.nWork = 0;
    }
    if (work > limits.maxWork - budget.nWork) return;
    if (budget.nDepth > 0) {
      if (budget.nDepth >= limits.maxDepth || budget.nNested >= limits.maxNested ||
          work > limits.maxNestedWork - budget.nNestedWork)
        return;
      ++budget.nNested;
      budget.nNestedWork += work;
    }
    budget.nWork += work;
    ++budget.nDepth;
    m_bEntered = true;
    m_bNested = budget.nDepth > 1;
  }
  ~cNestedRun() {
    if (m_bEntered) --m_Budget.nDepth;
  }
  cNestedRun(const cNestedRun&) = delete;
  cNestedRun& operator=(const cNestedRun&) = delete;

  bool Entered() const { return m_bEntered; }
  // Work an entered run finds only once under way (an item's commands once its repeats are written
  // out): counted like the work it entered with, so that the runs after it are refused sooner.
  void CountWork(int64_t work) {
    if (!m_bEntered || work <= 0) return;
    m_Budget.nWork += work;
    if (m_bNested) m_Budget.nNestedWork += work;
  }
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
  bool m_bNested = false;
};
