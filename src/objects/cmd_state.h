#pragma once
// The running state of one command of a flow (objects/cmd_states.h holds a flow's states).
#include <cstdint>
#include <list>

#include "data/flow_cmd.h"

// A remembered target point of the homing command's delay.
struct cCmdPoint {
  double dX = 0.0;
  double dY = 0.0;
};

// The running state of one command of a flow.
class cCmdState {
 public:
  const cFlowCmd* Cmd() const { return m_lpCmd; }

  const cFlowCmd* m_lpCmd = nullptr;  // the command record (of the character's flow, shared with others)
  int32_t m_bDone = 0;                // finished in the current run
  int32_t m_nDuration = 0;            // sub-steps: (use-time factor x clone + use time) x n x 6
  int32_t m_nRemaining = 0;           // sub-steps still to run; set from the duration when prepared
  uint8_t m_nDirection = 0;           // the movement settings' M2
  int32_t m_nOffsetX = 0;             // movement offsets (CmdOffsets)
  int32_t m_nOffsetY = 0;
  double m_dSpeed = 0.0;      // (M25 x clone + M24) x 0.1 / n; the jump's launch speed
  int32_t m_nAngle = 0;       // current angle (CmdAngle)
  int32_t m_nRadius = 0;      // circle move: radius
  int32_t m_nStartAngle = 0;  // circle move: start and end angles
  int32_t m_nEndAngle = 0;
  int32_t m_nInterval = 0;        // homing: update interval; circle: period
  std::list<cCmdPoint> m_Points;  // homing: the remembered target points
  double m_dVelX = 0.0;           // velocity handed to ApplyCmdVelocity
  double m_dVelY = 0.0;
  int32_t m_nFacing = 0;  // facing result: 0 none, 1 left, 2 right
  // Working values, zeroed whenever the command is prepared.
  int32_t m_bStarted = 0;        // the body's first call is done
  int32_t m_nCalls = 0;          // call counter (once-per-frame bodies wrap it at n)
  int32_t m_nPrevFacing = 0;     // facing at the previous call
  int32_t m_anCounters[3] = {};  // three further counters of the bodies
  double m_dPhaseX = 0.0;        // circle move: the two phases
  double m_dPhaseY = 0.0;
  int32_t m_nHoldLimit = 0;  // jump: hold limit in sub-steps (the duration), set at install
  int32_t m_bLaunched = 0;   // jump: the state has launched (a working value)
  int32_t m_bKeyFlag = 0;    // jump: the key flag (a working value)
  double m_dSpeed2 = 0.0;    // M32 x 0.1 / n when M31 (acceleration mode) is set
};
