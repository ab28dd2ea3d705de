// The pre-roll of command animations: a command that shows an animation of its own has it start
// early enough to end when the command starts, counted back over the holding commands before it;
// what does not fit before the flow's start is skipped. The frame step starts the overlays when
// the flow has run that many steps.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/numbers.h"
#include "data/anim_scripts.h"
#include "objects/anim_seq.h"
#include "objects/chara_base.h"
#include "objects/flow_runner.h"
#include "objects/stage_physics.h"

namespace {

constexpr int kCmdKindJump = 10;
constexpr int kAnimeChoiceOwn = 2;

int16_t ClampShort(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// Frames of an animation up to its end frame.
int64_t AnimeFrames(const cAnimeScript& script) {
  int64_t frames = 0;
  for (const cScriptStep step : script) {
    if (step.nPattern < 0) break;
    frames += step.nFrames;
  }
  return frames;
}

// The command shows its own animation: it has no movement settings, or they ask for the command's.
std::optional<cAnimeScript> OwnAnimeOf(const cFlowCmd& cmd) {
  if (cmd.m_pMove && cmd.m_pMove->m_nAnimeChoice != kAnimeChoiceOwn) return std::nullopt;
  if (cmd.m_nAnime <= 0 || static_cast<size_t>(cmd.m_nAnime) >= g_AnimeScripts.size()) return std::nullopt;
  return g_AnimeScripts[static_cast<size_t>(cmd.m_nAnime)];
}

// The duration command c of the flow has from its install: its state's when made, else the one its
// state will be made with.
int64_t InstallDuration(const cFlowState& state, int32_t c) {
  if (state.IsCmdMade(c)) return state.MadeCmd(c).m_nDuration;
  cCmdState made;
  MakeCmdState(made, state.m_lpFlow->m_aCmds[static_cast<size_t>(c)], state.m_CmdInputs);
  return made.m_nDuration;
}

}  // namespace

void BuildPreRoll(cCharaBase& /*chara*/, cFlowState& state) {
  state.m_aPreRoll.clear();
  if (!state.m_lpFlow) return;
  const cCmdList& cmds = state.m_lpFlow->m_aCmds;
  const int32_t count = std::min(state.CmdCount(), static_cast<int32_t>(cmds.size()));
  // Only the commands up to the last that shows its own animation count: a flow without one costs
  // a look at each command and nothing more.
  int32_t last = -1;
  for (int32_t c = 0; c < count; ++c)
    if (OwnAnimeOf(cmds[static_cast<size_t>(c)])) last = c;
  const int64_t n = std::max(1, StageSubSteps());
  int64_t elapsed = 0;  // sub-steps of the holding commands before the current one
  for (int32_t c = 0; c <= last; ++c) {
    const cFlowCmd* cmd = &cmds[static_cast<size_t>(c)];
    if (const std::optional<cAnimeScript> script = OwnAnimeOf(*cmd)) {
      const int64_t frames = AnimeFrames(*script);
      int64_t start = elapsed - frames * n;
      int64_t skipped = 0;
      if (start < 0) {
        skipped = -start;
        start = 0;
      }
      cPreRollEntry entry;
      entry.nStart = static_cast<int32_t>(std::min<int64_t>(start, INT32_MAX));
      entry.nAnime = cmd->m_nAnime;
      entry.nSkipped = ClampShort(skipped / n);
      entry.nFrames = ClampShort(frames);
      entry.nHoldFrames = ClampShort(int64_t{cmd->m_nUseTime} * kFramesPerTenth);
      entry.bHold = cmd->m_nKind == kCmdKindJump || cmd->m_nKind == kCmdSword ? 0 : 1;
      state.m_aPreRoll.push_back(entry);
    }
    if (!cmd->m_bRunOn && c < last) elapsed += InstallDuration(state, c);
  }
}

void StartPreRollAnimations(cCharaBase& chara) {
  for (const cFlowState& state : chara.m_aFlowStates) {
    if (!state.m_bRunning || state.m_bSuspended) continue;
    for (const cPreRollEntry& entry : state.m_aPreRoll) {
      if (entry.nStart != state.m_nStepsRun) continue;
      KeptCharaChanging(chara);
      cAnimOverlay& overlay = chara.m_Overlays.emplace_back();
      overlay.nAnime = entry.nAnime;
      overlay.nSerial = state.m_nSerial;
      cAnimSeq& seq = overlay.seq;
      seq.LoadAnimePatterns(&g_AnimeScripts);
      if (entry.nAnime < 0 || static_cast<size_t>(entry.nAnime) >= seq.m_aAnims.size()) continue;
      seq.SetAnime(entry.nAnime, 1);
      for (int k = 0; k < entry.nSkipped; ++k) seq.StepAnime();
      // The command's hold time stretches the animation's first locked frame.
      std::vector<cAnimFrame>& frames = seq.m_aAnims[static_cast<size_t>(entry.nAnime)];
      if (!entry.bHold || entry.nHoldFrames <= 1 || frames.empty()) continue;
      const auto locked = std::find_if(frames.begin(), frames.end(), [](const cAnimFrame& f) { return f.bLock != 0; });
      if (locked != frames.end()) locked->nDuration = SaturateToInt(int64_t{locked->nDuration} + entry.nHoldFrames - 1);
    }
  }
}
