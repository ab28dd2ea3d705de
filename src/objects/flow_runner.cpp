// Running a flow: starting it (with the before-stage-start run of a trigger-25 flow), stepping its
// commands frame by frame behind the frontier, stopping, suspending and halting it, and preparing,
// running and dispatching one command. The stage publishes which character, flow state, flow
// variables and command state are running for the command bodies to read.
#include "objects/flow_runner.h"

#include <algorithm>
#include <optional>

#include "core/containers.h"
#include "core/log.h"
#include "data/system_data.h"
#include "data/vocabulary_tables.h"
#include "objects/chara_base.h"
#include "objects/flow_context.h"
#include "objects/flow_guards.h"
#include "objects/flow_hooks.h"
#include "objects/play_objects.h"
#include "objects/stage_state.h"

namespace {

constexpr int kTriggerBeforeStart = 25;
constexpr int kCmdMessage = 19;
constexpr int kCmdArrange = 38;
// Commands above this kind run in the before-stage-start run.
constexpr int kLastActionKind = 15;
// A before-stage-start run whose flow operation starts a flow with such a run of its own runs it at
// once, inside its own, as deep as the game's flows say: a flow that starts itself until a condition
// fails runs its full count. No depth is set. A flow that starts itself without a condition would
// nest without end, flows that start each other would branch without end, and flows in play may
// start such chains many times a frame: the work of the runs is bounded per frame, all of the frame's
// starts together. The work of a run is the commands it walks, each weighing 1 and 1 more for every
// kTextBytesPerWorkUnit bytes of its text (a code text is read each time it runs, so flows of long
// code texts stop as soon in time as flows of plain commands), the flow states its flow operations
// look through (counted by the flow operation); and the levels of a chain under way weigh the stack
// they take (kNestedRunWork each) against the tightest bound, so that the bounds, not the stack, end a
// chain in every build, at 16,384 levels.
constexpr int64_t kTextBytesPerWorkUnit = 16;
// Work the nested runs of one frame of play may do all together: 2^22, as the other per-frame work
// counts. More simple commands than a frame could run in a second (a few hundred nanoseconds each on
// an ordinary computer), so that only a chain that would have held the game for longer is cut.
constexpr int64_t kMaxNestedBeforeStartWork = int64_t{1} << 22;
// Work all runs of one frame in play may do, the outermost included: flows in play that start
// before-stage-start flows of many commands again and again stop here, at twice the nested runs'
// work: a flow of a hundred thousand commands, its repeats written out, still runs from play.
constexpr int64_t kMaxBeforeStartWorkPerFrame = 2 * kMaxNestedBeforeStartWork;
constexpr cNestingLimits kBeforeStartLimits{kMaxNestedBeforeStartWork, kMaxBeforeStartWorkPerFrame, INT64_MAX,
                                            kNestedRunWork};
// The stage's set-up is not a frame of play. It starts each flow of the stage once (its own starts,
// bounded by what the stage holds, are not counted), and games call before-stage-start flows of
// their characters from them as subroutines, also in loops of thousands: a flow that starts itself
// 10,000 times while a counter is below its end nests 10,000 levels (of the 16,384 its levels'
// weight on the stack allows) and weighs some 30,000, twenty characters doing so 250 times each
// some 15,000. So each of the set-up's outermost runs (one for each flow the stage starts) has a
// budget of its own for the runs nested in it, 2^22, as a frame of play; and all of them together
// 2^25, some ten seconds of the original's work: six thousand placed enemies that each call an
// initialising flow of a thousand commands, or hundreds that each loop 10,000 times, still set up
// whole.
constexpr int64_t kMaxNestedSetupWorkPerRun = kMaxNestedBeforeStartWork;
constexpr int64_t kMaxNestedSetupWork = int64_t{1} << 25;
constexpr cNestingLimits kSetupBeforeStartLimits{kMaxNestedSetupWork, INT64_MAX, kMaxNestedSetupWorkPerRun,
                                                 kNestedRunWork};
// The stage's set-up runs as frame 0; play begins with frame 1.
constexpr int32_t kFrameCountAtSetup = 0;

// Whether a pending arrange entry names the command's kind (item commands take the character
// numbering): only then is the command changed (an entry too short to name one takes the checked
// path of the change itself).
bool ArrangesKind(const std::list<std::vector<int32_t>>& pending, const cFlowCmd& cmd) {
  const int kind = cmd.m_nKind + (cmd.IsItemContext() ? kItemCmdKindOffset : 0);
  return std::any_of(pending.begin(), pending.end(),
                     [kind](const std::vector<int32_t>& entry) { return entry.empty() || entry[0] == kind; });
}

bool RunsOn(const cCmdState& cmd) { return cmd.m_lpCmd && cmd.m_lpCmd->m_bRunOn != 0; }

// A message that waits for a key (its erase and wait-mode parameters 0): the next message
// continues from it.
bool IsKeyWaitMessage(const cCmdState& cmd) {
  const cFlowCmd* c = cmd.m_lpCmd;
  return c && c->m_nKind == kCmdMessage && VecAt(c->m_anParams, 15) == 0 && VecAt(c->m_anParams, 6) == 0;
}

// The release of a stopped or halted flow's id at the end of the frame step.
void ReleaseId(const cFlowState& state, cCharaBase& chara) {
  const int id = state.m_lpFlow ? state.m_lpFlow->m_nFlowId : 0;
  if (id == 0) return;
  SetFlowIdByte(chara.m_abRelease, id);
  chara.m_bReleasePending = 1;
}

// The states not yet made hold 0 already.
void ZeroRemaining(cFlowState& state) {
  state.ForEachMadeCmd([](cCmdState& cmd) { cmd.m_nRemaining = 0; });
}

// Command i of a flow state of owner's, its state made when first reached: what the owner holds grows.
cCmdState* ReachCmdOf(cCharaBase* owner, cFlowState& state, int32_t i) {
  const int32_t made = state.MadeCmdCount();
  cCmdState* reached = state.ReachCmd(i);
  if (owner && state.MadeCmdCount() != made) KeptCharaChanging(*owner);
  return reached;
}

// Publishes a running flow: its character, the state and its variables.
void PublishFlow(cCharaBase* owner, cFlowState& state) {
  cStageState* stage = g_lpSceneStage;
  if (!stage) return;
  stage->m_lpCurObject = owner;
  stage->m_lpCurFlowState = &state;
  stage->m_lpFlowVars = state.m_anFlowVars;
}

// The before-stage-start run: every run-on command above the action kinds runs once, at once. Its
// state is made when the run comes to it (the others are not reached); when the stage's memory has
// no room for it, the run ends there.
void RunBeforeStart(cFlowState& state, cCharaBase* owner) {
  cFlowContextScope context;
  cFlowsBusyScope busy(owner);
  PublishFlow(owner, state);
  state.m_bAbort = 0;
  for (int32_t i = 0; i < state.CmdCount() && state.m_lpFlow; ++i) {
    const cCmdList& cmds = state.m_lpFlow->m_aCmds;
    if (static_cast<size_t>(i) >= cmds.size()) break;
    const cFlowCmd& record = cmds[static_cast<size_t>(i)];
    if (record.m_nKind <= kLastActionKind || record.m_bRunOn == 0) continue;
    cCmdState* reached = ReachCmdOf(owner, state, i);
    if (!reached) break;
    // Made states never move: the state stays this command's through a nested run of the flow.
    cCmdState& cmd = *reached;
    // A nested trigger or frame step of a command may have left the context elsewhere.
    PublishFlow(owner, state);
    PrepareCmd(cmd);
    if (!RunCmd(cmd)) DebugErrorBoxf("使用時間0なので、ここにくることはあり得ないはず！");
    if (state.m_bAbort) break;
    cmd.m_bDone = 1;
  }
}

// The report of a before-stage-start run cut for the frame's bound (or for want of stack, on a thread
// of a small stack): which flow of which character (the one whose flow it is, not the one whose flow
// operation started it).
void ReportCutStart(const cFlowState& state, const cCharaBase* owner, const cNestingBudget& budget,
                    eNestingRefusal why) {
  if (why == eNestingRefusal::kStack) {
    LogPrintf(
        "flow %d of character %d not started: flows started before the stage starts nest %d deep, as deep as "
        "the stack has room for",
        state.m_nIndex, owner ? owner->m_nNumber : -1, budget.nDepth);
    return;
  }
  LogPrintf(
      "flow %d of character %d not started: flows started before the stage starts reached their bound "
      "(%d nested runs and a work of %lld in this frame: commands walked, long texts weighing more, and flow "
      "states looked through)",
      state.m_nIndex, owner ? owner->m_nNumber : -1, budget.nNested, static_cast<long long>(budget.nWork));
}

}  // namespace

int64_t BeforeStartRunWork(const cFlow& flow) {
  if (flow.m_nTrigger != kTriggerBeforeStart) return 0;
  int64_t work = 0;
  for (const cFlowCmd& cmd : flow.m_aCmds)
    work += 1 + static_cast<int64_t>(cmd.m_strText.size()) / kTextBytesPerWorkUnit;
  return work;
}

void StartFlow(cFlowState& state) {
  const bool runsBeforeStart =
      state.m_lpFlow && state.m_lpFlow->m_nTrigger == kTriggerBeforeStart && state.CmdCount() > 0;
  // The character whose flow it is: a flow operation on another character's flows publishes it.
  cCharaBase* owner = g_lpSceneStage ? g_lpSceneStage->m_lpCurObject : nullptr;
  std::optional<cNestedRun> run;
  if (runsBeforeStart && g_lpSceneStage) {
    cNestingBudget& budget = g_lpSceneStage->m_BeforeStartRuns;
    const int32_t frame = g_lpSceneStage->m_nFrameCount;
    const cNestingLimits& limits = frame == kFrameCountAtSetup ? kSetupBeforeStartLimits : kBeforeStartLimits;
    run.emplace(budget, frame, limits.Lowered(g_PlayObjects.m_nNestedWorkShift), state.m_nRunWork);
    if (!run->Entered()) {
      // The start is cut: the flow stays as the operation that started it left it.
      if (run->FirstRefusal()) ReportCutStart(state, owner, budget, run->Refusal());
      return;
    }
  }
  state.m_bRunning = 1;
  state.m_nFrontier = 0;
  state.m_nStepsRun = 0;
  state.m_bMesWait = 0;
  // The states not yet made are not done.
  state.ForEachMadeCmd([](cCmdState& cmd) { cmd.m_bDone = 0; });
  state.m_bStartedFrame = 1;

  const cFlow* flow = state.m_lpFlow;
  if (!flow) return;
  if (owner && flow->m_nTrigger == 0 && flow->m_nFlowId != 0) {
    SetFlowIdByte(owner->m_abInUse, flow->m_nFlowId);
    SetFlowIdByte(owner->m_abStartedFrame, flow->m_nFlowId);
    owner->m_bSomeStartedFrame = 1;
  }
  if (state.CmdCount() == 0 || flow->m_nTrigger != kTriggerBeforeStart) return;
  RunBeforeStart(state, owner);
  if (owner) {
    StopFlow(state, *owner);
  } else {
    state.m_bRunning = 0;
    state.m_Texts.clear();
    ZeroRemaining(state);
  }
}

int StepFlow(cFlowState& state) {
  cFlowContextScope context;
  cCharaBase* owner = g_lpSceneStage ? g_lpSceneStage->m_lpCurObject : nullptr;
  cFlowsBusyScope busy(owner);
  PublishFlow(owner, state);
  state.m_bAbort = 0;

  const int count = state.CmdCount();
  if (count == 0) return 1;
  for (int i = 0; i <= state.m_nFrontier && i < count; ++i) {
    // The frontier's command is made when first reached. When the stage's memory has no room for its
    // state, the flow ends as a finished one does: its caller stops it.
    cCmdState* reached = ReachCmdOf(owner, state, i);
    if (!reached) return 1;
    // Made states never move: the state stays this command's through whatever its body runs.
    cCmdState& cmd = *reached;
    if (cmd.m_bDone) continue;
    // A nested trigger or frame step of an earlier command may have left the context elsewhere.
    PublishFlow(owner, state);
    if (cmd.m_nRemaining == 0) {
      PrepareCmd(cmd);
      if (!IsKeyWaitMessage(cmd) && !RunsOn(cmd)) state.m_bMesWait = 0;
    }
    if (RunsOn(cmd)) {
      // A run-on command lets the frontier pass while it keeps running.
      if (RunCmd(cmd)) {
        cmd.m_bDone = 1;
        if (i == count - 1) return 1;
      }
      if (i == state.m_nFrontier) ++state.m_nFrontier;
      if (state.m_bAbort) return 0;
      continue;
    }
    // A holding command: the next command starts in the next step once it has finished.
    if (RunCmd(cmd)) {
      cmd.m_bDone = 1;
      if (IsKeyWaitMessage(cmd)) state.m_bMesWait = 1;
      if (i == count - 1) return 1;
      if (state.m_nFrontier < i + 1) state.m_nFrontier = i + 1;
      break;
    }
    if (state.m_bAbort) return 0;
  }
  if (state.CmdDone(count - 1)) return 1;
  ++state.m_nStepsRun;
  return 0;
}

void StopFlow(cFlowState& state, cCharaBase& chara) {
  if (!state.m_bRunning) return;
  state.m_bRunning = 0;
  state.m_Texts.clear();
  ZeroRemaining(state);
  ReleaseId(state, chara);
  if (!g_SystemData.m_bLegacy875 && state.m_lpFlow && state.m_lpFlow->m_nTrigger != 0) state.m_bKeyLatch = 0;
}

void SuspendFlow(cFlowState& state) { state.m_bSuspended = 1; }

void ResumeFlow(cFlowState& state) { state.m_bSuspended = 0; }

void HaltFlow(cFlowState& state, cCharaBase& chara) {
  state.m_bHalted = 1;
  if (!state.m_bRunning) return;
  ZeroRemaining(state);
  ReleaseId(state, chara);
}

void PrepareCmd(cCmdState& cmd) {
  cmd.m_nRemaining = cmd.m_nDuration;
  cmd.m_bDone = 0;
  cmd.m_bStarted = 0;
  cmd.m_nCalls = 0;
  cmd.m_nPrevFacing = 0;
  for (int32_t& counter : cmd.m_anCounters) counter = 0;
  // A jump launches once per run of its command: without this a jump whose flow has a key
  // condition (its launched flag is not cleared on landing) would never jump again.
  cmd.m_bLaunched = 0;
  cmd.m_bKeyFlag = 0;
  if (!cmd.m_lpCmd || cmd.m_lpCmd->m_nKind == kCmdArrange) return;
  cStageState* stage = g_lpSceneStage;
  if (!stage || !stage->m_lpCurFlowState) return;
  cFlowState& state = *stage->m_lpCurFlowState;
  // The arrange entries change the command for this character alone; entries for other kinds go
  // without a change.
  if (stage->m_lpCurObject) {
    // Its own copy of the commands, and the entries that go, change what the character holds.
    if (!state.m_Arrange.empty()) KeptCharaChanging(*stage->m_lpCurObject);
    if (ArrangesKind(state.m_Arrange, *cmd.m_lpCmd))
      if (cFlowCmd* own = OwnCmd(state, cmd)) CallApplyArrangeList(*own, *stage->m_lpCurObject, state);
    state.m_Arrange.clear();
  }
  state.m_Texts.clear();
}

int RunCmd(cCmdState& cmd) {
  cStageState* stage = g_lpSceneStage;
  if (stage) {
    stage->m_lpCurCmdState = &cmd;
    if (stage->m_lpCurObject) DispatchCmd(*stage->m_lpCurObject, cmd);
  }
  // Read after the body: a body may have ended the command (a halt zeroes it).
  if (cmd.m_nRemaining <= 1) {
    cmd.m_nRemaining = 0;
    return 1;
  }
  --cmd.m_nRemaining;
  return 0;
}

// A kind outside the character table is refused rather than looked up.
void DispatchCmd(cCharaBase& chara, cCmdState& cmd) {
  if (!cmd.m_lpCmd) return;
  const int kind = cmd.m_lpCmd->m_nKind;
  if (kind < 0 || kind >= kCharaCmdKindCount) return;
  CallCharaCmdTable(chara, cmd);
}
