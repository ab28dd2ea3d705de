// The values a command state gets from its flow's install on a character: its command, duration,
// speeds and direction, and per command kind the circle move's radius and angles, the homing
// interval, the jump's launch speed, duration and hold limit, and the speed or duration of the moves
// that cover a distance. All of them come from the command and the install's inputs (taken from the
// character and the stage when the flow was installed), so a state made when its flow first reaches
// the command is the one the install would have made.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/containers.h"
#include "core/numbers.h"
#include "data/system_data.h"
#include "objects/chara_base.h"
#include "objects/flow_runner.h"
#include "objects/stage_physics.h"

namespace {

enum : int {
  kCmdStraightMove = 2,
  kCmdTurnaroundMove = 3,
  kCmdCircleMove = 4,
  kCmdChargeMove = 5,
  kCmdHomingMove = 6,
  kCmdAvoidMove = 7,
  kCmdJump = 10,
};

int32_t ClampToInt(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// A duration computed from a speed, made positive.
int32_t PositiveSteps(double steps) {
  const int32_t d = TruncToInt(steps);
  return d < 0 ? (d == INT32_MIN ? INT32_MAX : -d) : d;
}

// Direction byte 0 and 1 exchange; other directions stay.
uint8_t FlippedDirection(uint8_t direction) { return direction <= 1 ? static_cast<uint8_t>(1 - direction) : direction; }

// The circle move: the mirror settings of a character that faces right flip its sense and turn its
// angles by half a turn; radius and angles in sub-step units; the speed from the angle covered,
// or the duration from the speed. With nothing to divide by, the value stays as it was.
void InitCircleMove(cCmdState& cmd, const cCmdInstallInputs& in, const cEdMove& move) {
  const int n = in.nSubSteps;
  const int clone = in.nClone;
  int flip = 0;
  if (in.nTypeFacing == 1) {
    if (move.m_bMirrorX) {
      cmd.m_nDirection = FlippedDirection(cmd.m_nDirection);
      flip = 180;
    }
    if (move.m_bMirrorY) cmd.m_nDirection = FlippedDirection(cmd.m_nDirection);
  }
  const int64_t radius = std::clamp<int64_t>(int64_t{move.m_nM30} * clone + move.m_nM29, 0, 20);
  cmd.m_nRadius = ClampToInt(radius * 16 * n);
  cmd.m_nStartAngle = ClampToInt((int64_t{move.m_nAngleStep} * clone + move.m_nAngle + flip) * n);
  cmd.m_nEndAngle = ClampToInt((int64_t{move.m_nM27} * clone + move.m_nM26 + flip) * n);
  const double sweep = std::fabs(static_cast<double>(cmd.m_nEndAngle) - static_cast<double>(cmd.m_nStartAngle));
  if (move.m_nM23 == 0) {
    if (cmd.m_nDuration != 0) cmd.m_dSpeed = sweep / cmd.m_nDuration / n;
  } else if (move.m_nM23 == 1) {
    if (cmd.m_dSpeed != 0.0) cmd.m_nDuration = PositiveSteps(sweep / cmd.m_dSpeed / n);
  }
}

// The hero's variable-height jump counts the sub-steps its key is held against the hold limit, the
// command's duration (its use time in sub-steps): the same hold gives the same jump at every
// hit-check level.
// The use time from the height is the character's: it goes into the command state's duration, and the
// command stays the one every character of the type shares (its use time is read elsewhere only for
// the animation hold of the pre-roll, which a jump's animation never takes).
void InitJump(cCmdState& cmd, const cCmdInstallInputs& in) {
  const cFlowCmd& record = *cmd.m_lpCmd;
  const int8_t height = static_cast<int8_t>(VecAt(record.m_anParams, 2));
  cmd.m_dSpeed = JumpLaunchSpeedUnder(HalfBlocksToDots(height), in.dGravity, in.dGravitySetting,
                                      in.bLegacy845c && in.nControl == 0);
  // (JumpSteps / n) / 6 + 1 tenths; before a stage has set its physics values n is 0 and the steps
  // are left undivided.
  const int steps = JumpStepsUnder(cmd.m_dSpeed, in.dGravity, in.dSubSteps);
  const int16_t useTime = static_cast<int16_t>((in.nSubSteps > 0 ? steps / in.nSubSteps : steps) / 6 + 1);
  cmd.m_nDuration = ClampToInt(int64_t{useTime} * in.nSubSteps6);
  cmd.m_nHoldLimit = cmd.m_nDuration;
}

int32_t CmdDuration(const cFlowCmd& cmd, const cCmdInstallInputs& in) {
  return ClampToInt((int64_t{cmd.m_nUseTimeFactor} * in.nClone + cmd.m_nUseTime) * in.nSubSteps6);
}

void SpeedFromDistanceUnder(cCmdState& cmd, int clone, bool legacy695) {
  if (!cmd.m_lpCmd || !cmd.m_lpCmd->m_pMove) return;
  const cEdMove& move = *cmd.m_lpCmd->m_pMove;
  double distance = static_cast<double>(int64_t{move.m_nM27} * clone + move.m_nM26);
  if (move.m_nM28 != 1) distance *= 16;  // half blocks
  if (move.m_nM23 == 1) {
    if (cmd.m_nDuration != 0) cmd.m_dSpeed = distance / cmd.m_nDuration;
  } else if (move.m_nM23 == 2) {
    if (cmd.m_dSpeed == 0.0) return;
    const double steps = distance / cmd.m_dSpeed;
    cmd.m_nDuration = legacy695 ? TruncToInt(steps) : PositiveSteps(steps);
  }
}

void InitOfKind(cCmdState& cmd, const cCmdInstallInputs& in) {
  if (!cmd.m_lpCmd) return;
  const cFlowCmd& record = *cmd.m_lpCmd;
  const cEdMove* move = record.m_pMove.get();
  const bool legacy695 = in.bLegacy695 != 0;
  switch (record.m_nKind) {
    case kCmdStraightMove:
    case kCmdTurnaroundMove:
    case kCmdChargeMove:
    case kCmdAvoidMove:
      if (move && move->m_nM23) SpeedFromDistanceUnder(cmd, in.nClone, legacy695);
      break;
    case kCmdCircleMove:
      if (move) InitCircleMove(cmd, in, *move);
      break;
    case kCmdHomingMove:
      if (!move) break;
      cmd.m_nInterval = ClampToInt((int64_t{move->m_nM30} * in.nClone + move->m_nM29) * in.nSubSteps);
      if (move->m_nM23) SpeedFromDistanceUnder(cmd, in.nClone, legacy695);
      break;
    case kCmdJump: InitJump(cmd, in); break;
    default: break;
  }
}

}  // namespace

cCmdInstallInputs CmdInstallInputsOf(const cCharaBase& chara) {
  cCmdInstallInputs in;
  in.nClone = chara.m_nClone;
  in.nTypeFacing = chara.m_Type.m_nFacing;
  in.nControl = chara.m_nControl;
  in.nSubSteps = StageSubSteps();
  in.nSubSteps6 = StageSubSteps6();
  in.dSubSteps = StageSubStepsD();
  in.dGravity = StageGravity();
  in.dGravitySetting = StageGravitySetting();
  in.bLegacy695 = g_SystemData.m_bLegacy695 ? 1 : 0;
  in.bLegacy845c = g_SystemData.m_bLegacy845c ? 1 : 0;
  return in;
}

void MakeCmdState(cCmdState& cmd, const cFlowCmd& record, const cCmdInstallInputs& in) {
  const int clone = in.nClone;
  cmd.m_lpCmd = &record;
  cmd.m_nDuration = CmdDuration(record, in);
  if (const cEdMove* move = record.m_pMove.get()) {
    const double n = in.dSubSteps;
    cmd.m_dSpeed = (static_cast<double>(move->m_nSpeedStep) * clone + move->m_nSpeed) * 0.1 / n;
    if (move->m_bSecondSpeed) cmd.m_dSpeed2 = move->m_nSecondSpeed * 0.1 / n;
    cmd.m_nDirection = static_cast<uint8_t>(move->m_nDirection);
  }
  InitOfKind(cmd, in);
}

void SpeedFromDistance(cCmdState& cmd, int clone) {
  SpeedFromDistanceUnder(cmd, clone, g_SystemData.m_bLegacy695 != 0);
}

void InitCmdStateOfKind(cCmdState& cmd, cCharaBase& chara) { InitOfKind(cmd, CmdInstallInputsOf(chara)); }
