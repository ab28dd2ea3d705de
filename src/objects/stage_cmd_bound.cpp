#include "objects/stage_cmd_bound.h"

#include <algorithm>

#include "core/log.h"
#include "objects/object_bounds.h"
#include "objects/play_objects.h"

namespace {

// What a character holds: its flows and the item it carries.
int64_t CmdsOfChara(const cChara& chara) {
  return CmdsOfFlows(chara.m_Type.m_aFlows) + CmdsWeight(chara.m_Item.m_Type.m_aCmds);
}

// What the stage's characters and items hold now, those set-up is making included.
int64_t CmdsHeldNow() {
  int64_t held = 0;
  for (const cHero& hero : g_HeroList) held += CmdsOfFlows(hero.m_Type.m_aFlows);
  for (const cChara& chara : g_CharaList) held += CmdsOfChara(chara);
  if (const cCharaList* made = g_PlayObjects.m_pCharasBeingMade)
    for (const cChara& chara : *made) held += CmdsOfChara(chara);
  for (const cItem& item : g_ItemList) held += CmdsWeight(item.m_Type.m_aCmds);
  return held;
}

}  // namespace

int64_t CmdWeight(const cFlowCmd& cmd) {
  const int64_t bytes = static_cast<int64_t>(cmd.m_strText.size() + cmd.m_anParams.size() * sizeof(int32_t));
  return 1 + bytes / kBytesPerStageCmd + CmdsOfFlows(cmd.m_aFlows);
}

int64_t CmdsWeight(std::vector<cFlowCmd>::const_iterator first, std::vector<cFlowCmd>::const_iterator last) {
  int64_t weight = 0;
  for (; first != last; ++first) weight += CmdWeight(*first);
  return weight;
}

int64_t CmdsOfFlows(const std::vector<cFlow>& flows) {
  int64_t cmds = 0;
  for (const cFlow& flow : flows) cmds += CmdsWeight(flow.m_aCmds);
  return cmds;
}

int64_t StageCmdRoom(int64_t wanted) {
  if (wanted <= 0) return 0;
  int64_t& counted = g_PlayObjects.m_nStageCmds;
  if (kMaxStageCmds - counted < wanted) counted = std::min(counted, CmdsHeldNow());
  return std::clamp<int64_t>(kMaxStageCmds - counted, 0, wanted);
}

void CountStageCmds(int64_t cmds) {
  g_PlayObjects.m_nStageCmds += std::max<int64_t>(cmds, 0);
  // What one frame of play copies is bounded as well: objects that vanish at once free their room
  // in the stage, not the time their copies took.
  CountCmdsCopied(cmds);
}

void NoteStageCmdBoundReached() {
  if (g_PlayObjects.m_bStageCmdBoundReached) return;
  g_PlayObjects.m_bStageCmdBoundReached = true;
  ReportLogPrintf("err Loop: the stage's flows would hold more than %lld commands",
                  static_cast<long long>(kMaxStageCmds));
}

bool StageCmdBoundReached() { return g_PlayObjects.m_bStageCmdBoundReached; }

cCharasBeingMade::cCharasBeingMade(const cCharaList& made) { g_PlayObjects.m_pCharasBeingMade = &made; }
cCharasBeingMade::~cCharasBeingMade() { g_PlayObjects.m_pCharasBeingMade = nullptr; }

void ResetStageCmds() {
  g_PlayObjects.m_nStageCmds = 0;
  g_PlayObjects.m_bStageCmdBoundReached = false;
}
