#pragma once
// A bound on runs that start runs of their own inside them: a flow's before-stage-start run that
// starts flows with before-stage-start runs, an item whose commands get items. A game's data nests
// them as deep as it likes (a flow that starts itself until a condition fails), so no depth is set.
// But such a chain can also be endless (a flow that starts itself) or exponential (two flows that
// each start the other and themselves), and many flows in play can start it again and again in one
// frame, so the work of the runs is bounded per frame: the frame's outermost runs share one budget.
// The counts are of work, not of time, so that a replay refuses the same runs as the play it
// recorded, whichever build plays it. Each run takes a level of calls on the stack, so the levels of
// a chain under way weigh the stack they take (kNestedRunWork each) against the tightest work bound:
// an endless chain ends at that depth, well before the stack of a thread that runs frames would run
// out, in every build alike. The budget lives in the stage (cStageState).
#include <cstdint>

struct cNestingBudget {
  int32_t nDepth = 0;             // runs under way now, the outermost included
  int32_t nFrame = -1;            // the frame the counts below are for (-1: none yet)
  int32_t nNested = 0;            // runs entered inside another in that frame
  int64_t nNestedWork = 0;        // their work (commands walked) in that frame
  int64_t nWork = 0;              // the work of all runs in that frame, the outermost included
  int64_t nOuterNestedWork = 0;   // the work of the runs entered inside the outermost run under way
  int32_t bRefusalSaid = 0;       // a run refused for the frame's work was reported (cleared by NewStage)
  int32_t bStackRefusalSaid = 0;  // a run refused for want of stack was reported (cleared by NewStage)

  // A new stage or attempt: the counts start again and the next refusals are reported.
  void NewStage() {
    nFrame = -1;
    nNested = 0;
    nNestedWork = nWork = nOuterNestedWork = 0;
    bRefusalSaid = bStackRefusalSaid = 0;
  }
  // Work the innermost run under way does beyond what it entered with (what its commands look
  // through): counted as its own, so that the runs after it are refused sooner. Nothing when no run
  // is under way.
  void CountWork(int64_t work) {
    if (nDepth <= 0 || work <= 0) return;
    nWork += work;
    if (nDepth > 1) {
      nNestedWork += work;
      nOuterNestedWork += work;
    }
  }
};

// What the runs of one frame may do. A nested run enters while the levels nested then weigh, at
// nestedRunWork each, no more than the tightest of the three bounds, the nested runs' work (its own
// `work` included, e.g. the commands it walks) stays within maxNestedWork, and the work
// of those nested in the same outermost run within maxNestedWorkPerRun; any run, the outermost too, enters only while
// the work of all runs of the frame stays within maxWork. Set maxWork above what the stage's
// outermost runs of one frame can do on their own plus maxNestedWork, and runs that start no others
// are never refused for their work.
struct cNestingLimits {
  int64_t maxNestedWork = INT64_MAX;
  int64_t maxWork = INT64_MAX;
  int64_t maxNestedWorkPerRun = INT64_MAX;
  int64_t nestedRunWork = 0;  // what a level of a chain of nested runs weighs on the stack

  // The limits divided by 2^shift (an unbounded one stays so); a nested run weighs as before.
  cNestingLimits Lowered(int32_t shift) const {
    if (shift <= 0) return *this;
    if (shift > 62) shift = 62;
    const auto lower = [shift](int64_t limit) { return limit == INT64_MAX ? INT64_MAX : limit >> shift; };
    return {lower(maxNestedWork), lower(maxWork), lower(maxNestedWorkPerRun), nestedRunWork};
  }
};

// What a level of a chain of nested runs weighs for the calls it takes on the stack: one
// unit for every 16 bytes of a level of 4 KB, as a command weighs one more for every 16 bytes of its
// text. The levels measured (bytes of stack from one run to the next nested in it; a release build,
// -O3, and the sanitizers' build, -O1): a before-stage-start run started inside another 448 and
// 2,560; an item's get inside another's commands 944 and 1,920. The work bounds that a chain of nested
// runs meets (2^22 for the before-stage-start runs nested in a frame or in a flow the set-up starts,
// 2^22 for the gets nested in a frame or in a get, a chain that alternates the two meeting both)
// admit 16,384 levels of each, 32,768 at most: 128 MB of 4 KB levels, 80 MB of the largest
// measured, well inside the stack of a thread that runs frames (platform/stack_room.h) less its
// margin. So an endless chain ends in every build at the same depth; a flow that starts itself
// 10,000 times while a counter is below its end nests 10,000 levels, within it, and a flow called
// from a loop as a subroutine, one level deep, weighs only its work however often it is called.
constexpr int64_t kNestedRunWork = 256;

// Why a run was refused.
enum class eNestingRefusal {
  kNone,
  kWork,   // the frame's work would pass its bound
  kStack,  // the thread's stack has too little room left for a further run (a last guard: the work
           // bounds, with kNestedRunWork, come first in every build)
};

// One run for its lifetime, when the budget and the stack allow it (`frame`: the frame it runs in; a
// new frame renews the counts). A refused run changes nothing but the report flags (FirstRefusal).
class cNestedRun {
 public:
  cNestedRun(cNestingBudget& budget, int32_t frame, const cNestingLimits& limits, int64_t work = 0);
  ~cNestedRun() {
    if (m_eRefusal == eNestingRefusal::kNone) --m_Budget.nDepth;
  }
  cNestedRun(const cNestedRun&) = delete;
  cNestedRun& operator=(const cNestedRun&) = delete;

  bool Entered() const { return m_eRefusal == eNestingRefusal::kNone; }
  eNestingRefusal Refusal() const { return m_eRefusal; }
  // Work an entered run finds only once under way (an item's commands once its repeats are written
  // out): counted like the work it entered with, so that the runs after it are refused sooner.
  void CountWork(int64_t work) {
    if (!Entered() || work <= 0) return;
    m_Budget.nWork += work;
    if (m_bNested) {
      m_Budget.nNestedWork += work;
      m_Budget.nOuterNestedWork += work;
    }
  }
  // For a refused run: true the first time since the report flags were cleared for its reason, so
  // that a runaway chain is reported once, not once per branch, nor once per frame when play starts
  // it again.
  bool FirstRefusal();

 private:
  cNestingBudget& m_Budget;
  eNestingRefusal m_eRefusal = eNestingRefusal::kNone;
  bool m_bNested = false;
};
