#pragma once
// The run-time state of a character's flows: one cFlowState per flow of the character (same order
// as its flow vector) and, inside it, one cCmdState per command of the flow, made when the flow first
// reaches the command (objects/cmd_states.h). The states point into the character's own flows;
// RebindFlowStates points them again after the flows moved (a copy, an insertion or a removal).
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "data/flow.h"
#include "objects/cmd_state.h"
#include "objects/cmd_states.h"

class cCharaBase;

// One animation pre-roll entry: the command's animation starts early enough to end with the
// command's start.
struct cPreRollEntry {
  int32_t nStart = 0;  // the flow state's sub-steps-run value at which it starts
  int32_t nReserved = 0;
  int16_t nAnime = 0;       // animation number
  int16_t nSkipped = 0;     // frames that did not fit before the flow's start
  int16_t nFrames = 0;      // frame count
  int16_t nHoldFrames = 0;  // the command's use time x 6
  uint8_t bHold = 0;        // 0 for the jump and sword commands, else 1
};

// What the values a command state gets at its flow's install are computed from, as they were at the
// install: the character's clone number, its type's facing (type field 5) and its control, the stage's
// sub-steps and gravity, and the game's switches. A state made when its flow first reaches the
// command equals, bit for bit, the one the install would have made.
struct cCmdInstallInputs {
  int32_t nClone = 0;
  int32_t nTypeFacing = 0;
  int32_t nControl = 0;
  int32_t nSubSteps = 0;   // n
  int32_t nSubSteps6 = 0;  // 6n
  double dSubSteps = 0.0;
  double dGravity = 0.0;         // per sub-step
  double dGravitySetting = 0.0;  // as the stage file holds it
  uint8_t bLegacy695 = 0;
  uint8_t bLegacy845c = 0;
};

// The running state of one flow of a character.
class cFlowState {
 public:
  // The flow's commands, their states made or not.
  int32_t CmdCount() const { return m_CmdStates.Count(); }
  // Commands whose states are made: [0, MadeCmdCount()).
  int32_t MadeCmdCount() const { return m_CmdStates.Made(); }
  bool IsCmdMade(int32_t i) const { return i >= 0 && i < m_CmdStates.Made(); }
  // The state of a made command (a command not made is a program fault, the range error's stop).
  cCmdState& MadeCmd(int32_t i) { return m_CmdStates[i]; }
  const cCmdState& MadeCmd(int32_t i) const { return m_CmdStates[i]; }
  // The state of command i, the states up to it made first from the install's inputs, their storage
  // charged to the stage's memory ledger. Null when i is not a command of the flow, or when the ledger
  // has no room for them (it says so once a stage): nothing is made then.
  cCmdState* ReachCmd(int32_t i);
  // The done flag of command i: 0 while it is not made.
  int32_t CmdDone(int32_t i) const { return IsCmdMade(i) ? m_CmdStates[i].m_bDone : 0; }
  template <class F>
  void ForEachMadeCmd(F&& f) {
    m_CmdStates.ForEachMade(f);
  }
  template <class F>
  void ForEachMadeCmd(F&& f) const {
    m_CmdStates.ForEachMade(f);
  }

  int32_t m_nIndex = 0;                   // position of the state (and of its flow) in the character's vectors
  int32_t m_nSerial = 0;                  // unique per character; carried by the overlay animations it starts
  cFlow* m_lpFlow = nullptr;              // the flow in the character's flow vector
  std::vector<cKeyCond*> m_aKeySteps;     // the flow's key conditions, in order
  int32_t m_bKeyHeld = 0;                 // key repeat mode: result of the last key-sequence test
  int32_t m_bKeyLatch = 0;                // the sequence was complete at the previous test
  cCmdStates m_CmdStates;                 // one per command of the flow, made as the flow reaches it
  cCmdInstallInputs m_CmdInputs;          // what the command states are made from
  int64_t m_nRunWork = 0;                 // the work of one run of all its commands (BeforeStartRunWork)
  std::vector<cPreRollEntry> m_aPreRoll;  // animation pre-roll entries
  int32_t m_bRunning = 0;
  int32_t m_bSuspended = 0;        // suspended by the flow-operation command
  int32_t m_bHalted = 0;           // neither stepped nor started until reset by the flow-operation command
  int32_t m_bRemove = 0;           // removed at the end of the owner's frame step
  int32_t m_nFrontier = 0;         // furthest command reached; commands up to it are stepped
  int32_t m_nStepsRun = 0;         // steps in which the flow ran without finishing
  int32_t m_nStartKey = 0;         // direction key held when the flow started (0-9)
  int32_t m_bTriedFrame = 0;       // considered by a trigger in this frame
  int32_t m_bStartedFrame = 0;     // started in this frame
  int32_t m_bMesWait = 0;          // the current command is a key-waiting message (the next message's continuation)
  int32_t m_bAbort = 0;            // a body ends the current step at once
  int32_t m_anFlowVars[2] = {};    // flow variables A and B
  std::list<std::string> m_Texts;  // cleared whenever a command is prepared
  int32_t m_bCondLatch = 0;        // the flow's start conditions held once (condition lists with the once flag)
  std::list<std::vector<int32_t>> m_Arrange;  // pending arrange entries for the next command
};

// Flows handed to a character while its own flows were being triggered or stepped: installed at
// the end of its frame step (InstallFlows with append 1 at nAt, or replacing every flow).
struct cDeferredFlows {
  std::vector<cFlow> aFlows;
  int32_t nAt = -1;
  int32_t bReplace = 0;
};

// How deeply the triggers and steps of a character's flows are nested right now. It belongs to the
// live character: a copy starts at 0 and copying over a character keeps the destination's depth.
class cFlowsBusy {
 public:
  cFlowsBusy() = default;
  cFlowsBusy(const cFlowsBusy&) {}
  cFlowsBusy& operator=(const cFlowsBusy&) { return *this; }

  int32_t m_nDepth = 0;
};

// Points every state of the character at its own flow of the same position: index, flow, key
// steps and the command of each command state.
void RebindFlowStates(cCharaBase& chara);
// The character's flow states become copies of source, bound to the character's own flows.
void AssignFlowStates(cCharaBase& chara, const std::vector<cFlowState>& source);
// The command of `cmd` (a state of `state`) as this character's own, for a change made to it alone:
// the flow's commands, shared with the other characters of its type, are copied for it first (the
// stage's memory ledger takes the copy), and every command state of the flow points at the copy.
// Null when the ledger has no room for it.
cFlowCmd* OwnCmd(cFlowState& state, const cCmdState& cmd);
