#include "objects/stage_memory.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "core/log.h"
#include "media/graphics/shared_pictures.h"
#include "objects/chara.h"
#include "objects/hero.h"
#include "objects/item.h"
#include "objects/play_objects.h"
#include "objects/shared_cmds.h"
#include "objects/shot.h"
#include "objects/stage_state.h"

namespace {

cStageMemory& Ledger() { return g_PlayObjects.m_Memory; }

const char* const kAccountNames[kMemAccounts] = {
    "characters, items and shots with their flow states", "commands of the flows with their repeats written out",
    "pictures of the game's files", "cells of the block table", "message windows, pictures and effects"};

int64_t CondsBytes(const std::vector<cCond>& conds) { return static_cast<int64_t>(conds.size() * sizeof(cCond)); }

// A list the holder has to itself (changed by a command, or made for it alone); a shared one is the
// commands account's, or the stage file's.
int64_t OwnCmdsBytes(const cCmdList& list) { return list.IsShared() ? 0 : CmdsBytes(list.Cmds()); }

int64_t FlowStatesBytes(const cCharaBase& chara) {
  int64_t bytes = 0;
  for (const cFlow& flow : chara.m_Type.m_aFlows)
    bytes += static_cast<int64_t>(sizeof(cFlow)) + CondsBytes(flow.m_aConds) +
             static_cast<int64_t>(flow.m_aKeyConds.size() * sizeof(cKeyCond)) + OwnCmdsBytes(flow.m_aCmds);
  for (const cFlowState& state : chara.m_aFlowStates)
    bytes += static_cast<int64_t>(sizeof(cFlowState) + state.m_aPreRoll.size() * sizeof(cPreRollEntry)) +
             state.m_CmdStates.HeldBytes();
  return bytes;
}

// What the stage's objects hold now, those set-up is making included.
int64_t ObjectsHeldNow() {
  int64_t held = 0;
  for (const cHero& hero : g_HeroList) held += CharaBytes(hero);
  for (const cChara& chara : g_CharaList) held += CharaBytes(chara);
  if (const cCharaList* made = g_PlayObjects.m_pCharasBeingMade)
    for (const cChara& chara : *made) held += CharaBytes(chara);
  for (const cItem& item : g_ItemList) held += ItemBytes(item);
  if (const cStageState* stage = g_lpSceneStage) held += static_cast<int64_t>(stage->m_ShotList.size() * sizeof(cShot));
  return held;
}

int64_t Room() { return StageMemoryRoom(); }

}  // namespace

int64_t StageMemoryRoom() { return g_PlayObjects.m_nStageMemoryLimit - StageMemoryHeld(); }

bool StageMemoryFits(int64_t bytes) {
  cStageMemory& ledger = Ledger();
  if (bytes <= Room()) return true;
  // Objects that went free their room: counted again, at most once a frame (a stage whose flows
  // keep asking past the ledger would otherwise count its objects at every asking).
  const int32_t frame = g_lpSceneStage ? g_lpSceneStage->m_nFrameCount : INT32_MIN;
  if (ledger.nRecountFrame != frame) {
    ledger.nRecountFrame = frame;
    ledger.anHeld[kMemObjects] = ObjectsHeldNow();
  }
  // Pictures no record uses any more are kept only while there is room.
  if (bytes > Room()) DDReleaseUnusedSharedPictures();
  return bytes <= Room();
}

bool TakeStageMemory(int64_t bytes, eStageMemoryAccount account, const char* what) {
  cStageMemory& ledger = Ledger();
  bytes = std::max<int64_t>(bytes, 0);
  if (!StageMemoryFits(bytes)) {
    RefuseStageMemory(bytes, what);
    return false;
  }
  ledger.anHeld[account] += bytes;
  return true;
}

bool AskStageMemory(int64_t bytes, const char* what) {
  // What holds no more than before always fits, also in a ledger that a change made without asking
  // left past its limit.
  if (bytes <= 0 || StageMemoryFits(bytes)) return true;
  RefuseStageMemory(bytes, what);
  return false;
}

void RefuseStageMemory(int64_t bytes, const char* what) {
  cStageMemory& ledger = Ledger();
  ++ledger.nRefusals;
  if (ledger.bRefusalSaid) return;
  ledger.bRefusalSaid = true;
  LogPrintf("the stage's memory holds %lld MB of the %lld MB it may: %s not made (%lld bytes more)",
            static_cast<long long>(StageMemoryHeld() >> 20),
            static_cast<long long>(g_PlayObjects.m_nStageMemoryLimit >> 20), what, static_cast<long long>(bytes));
}

void SettleStageMemory(int64_t bytes, eStageMemoryAccount account) {
  if (bytes >= 0)
    Ledger().anHeld[account] += bytes;
  else
    GiveStageMemory(-bytes, account);
}

void GiveStageMemory(int64_t bytes, eStageMemoryAccount account) {
  int64_t& held = Ledger().anHeld[account];
  held = std::max<int64_t>(held - std::max<int64_t>(bytes, 0), 0);
}

int32_t StageMemoryRefusals() { return Ledger().nRefusals; }

int64_t StageMemoryHeld() {
  int64_t held = 0;
  for (int64_t bytes : Ledger().anHeld) held += bytes;
  return held;
}

void ResetStageMemory() {
  ForgetSharedExpansions();
  const int64_t pictures = Ledger().anHeld[kMemPictures];
  const int64_t shown = Ledger().anHeld[kMemShown];
  Ledger() = cStageMemory();
  Ledger().anHeld[kMemPictures] = pictures;
  Ledger().anHeld[kMemShown] = shown;
  // Runs under the sanitizers, whose memory is several times the program's own, test the ledger's
  // refusals with a smaller limit (QC4_STAGE_MEMORY_MB).
  if (const char* mb = std::getenv("QC4_STAGE_MEMORY_MB")) {
    const long long limit = std::atoll(mb);
    if (limit > 0 && limit <= (kStageMemoryLimit >> 20)) g_PlayObjects.m_nStageMemoryLimit = int64_t{limit} << 20;
  }
}

void InstallPictureMemory() {
  cPictureMemoryHooks hooks;
  hooks.fits = [](int64_t bytes) { return StageMemoryFits(bytes); };
  hooks.take = [](int64_t bytes, const char* path) {
    const std::string what = std::string("the picture ") + path;
    if (TakeStageMemory(bytes, kMemPictures, what.c_str())) return true;
    LogPrintf("%s is not loaded: the memory of the pictures held is full", path);
    return false;
  };
  hooks.give = [](int64_t bytes) { GiveStageMemory(bytes, kMemPictures); };
  SetPictureMemoryHooks(hooks);
}

void ReportStageMemoryRefused() {
  const cStageMemory& ledger = Ledger();
  const auto most = std::max_element(std::begin(ledger.anHeld), std::end(ledger.anHeld));
  LogPrintf("the stage's set-up needs more memory than a stage may hold (%lld MB): most of it took %s (%lld MB)",
            static_cast<long long>(g_PlayObjects.m_nStageMemoryLimit >> 20),
            kAccountNames[most - std::begin(ledger.anHeld)], static_cast<long long>(*most >> 20));
}

int64_t CmdBytes(const cFlowCmd& cmd) {
  int64_t bytes =
      static_cast<int64_t>(sizeof(cFlowCmd) + cmd.m_anParams.size() * sizeof(int32_t) + cmd.m_strText.size());
  if (cmd.m_pMove) bytes += static_cast<int64_t>(sizeof(cEdMove));
  if (cmd.m_pShot) bytes += static_cast<int64_t>(sizeof(cEdShot));
  if (cmd.m_pCondList) bytes += static_cast<int64_t>(sizeof(cCondList)) + CondsBytes(cmd.m_pCondList->m_aConds);
  return bytes + FlowsBytes(cmd.m_aFlows);
}

int64_t CmdsBytes(const std::vector<cFlowCmd>& cmds) {
  int64_t bytes = 0;
  for (const cFlowCmd& cmd : cmds) bytes += CmdBytes(cmd);
  return bytes;
}

int64_t FlowsBytes(const std::vector<cFlow>& flows) {
  int64_t bytes = 0;
  for (const cFlow& flow : flows)
    bytes += static_cast<int64_t>(sizeof(cFlow)) + CondsBytes(flow.m_aConds) +
             static_cast<int64_t>(flow.m_aKeyConds.size() * sizeof(cKeyCond)) + CmdsBytes(flow.m_aCmds.Cmds());
  return bytes;
}

int64_t CharaBytes(const cCharaBase& chara) {
  int64_t bytes = static_cast<int64_t>(sizeof(cChara)) + FlowStatesBytes(chara);
  if (const auto* placed = dynamic_cast<const cChara*>(&chara)) bytes += OwnCmdsBytes(placed->m_Item.m_Type.m_aCmds);
  return bytes;
}

int64_t ItemBytes(const cItem& item) { return static_cast<int64_t>(sizeof(cItem)) + OwnCmdsBytes(item.m_Type.m_aCmds); }

int64_t BlockCellBytes(const cBlockType& block) {
  // A name past the string's own room is a list of its own.
  const int64_t name = block.m_strName.capacity() > std::string().capacity() ? block.m_strName.capacity() + 1 : 0;
  return static_cast<int64_t>(sizeof(cBlock) + block.m_abInherit.capacity()) + CondsBytes(block.m_aConds) + name;
}

cCharasBeingMade::cCharasBeingMade(const cCharaList& made) { g_PlayObjects.m_pCharasBeingMade = &made; }
cCharasBeingMade::~cCharasBeingMade() { g_PlayObjects.m_pCharasBeingMade = nullptr; }
