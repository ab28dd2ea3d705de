#include "objects/stage_memory.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "core/log.h"
#include "core/walk_ahead.h"
#include "media/graphics/shared_pictures.h"
#include "objects/chara.h"
#include "objects/heap_bytes.h"
#include "objects/hero.h"
#include "objects/item.h"
#include "objects/kept_items.h"
#include "objects/play_objects.h"
#include "objects/shared_cmds.h"
#include "objects/shot.h"
#include "objects/stage_state.h"

namespace {

cStageMemory& Ledger() { return g_PlayObjects.m_Memory; }

const char* const kAccountNames[kMemAccounts] = {
    "characters, items and shots with their flow states", "commands of the flows with their repeats written out",
    "pictures of the game's files", "cells of the block table", "message windows, pictures and effects"};

int64_t CondsBytes(const std::vector<cCond>& conds) { return VectorBytes(conds); }

// A list the holder has to itself (changed by a command, or made for it alone); a shared one is the
// commands account's, or the stage file's.
int64_t OwnCmdsBytes(const cCmdList& list) { return list.IsShared() ? 0 : CmdsBytes(list.Cmds()); }

// A flow's own parts, its commands left out: its conditions and key conditions.
int64_t FlowPartsBytes(const cFlow& flow) { return CondsBytes(flow.m_aConds) + VectorBytes(flow.m_aKeyConds); }

// What the flows of a vector hold besides the vector's room: their parts and commands.
int64_t FlowsContentBytes(const std::vector<cFlow>& flows, bool sharedCmdsToo) {
  int64_t bytes = 0;
  for (const cFlow& flow : flows)
    bytes += FlowPartsBytes(flow) + (sharedCmdsToo ? CmdsBytes(flow.m_aCmds.Cmds()) : OwnCmdsBytes(flow.m_aCmds));
  return bytes;
}

int64_t AnimBytes(const cAnimSeq& anim) { return anim.HeldBytes(); }

// A type copy's parts an object holds: inherit flags, conditions, name.
template <class Type>
int64_t TypePartsBytes(const Type& type) {
  return VectorBytes(type.m_abInherit) + CondsBytes(type.m_aConds) + StringBytes(type.m_strName);
}

// What an item holds besides its own record: its type's parts and own commands, its animations.
int64_t ItemPartsBytes(const cItem& item) {
  return TypePartsBytes(item.m_Type) + OwnCmdsBytes(item.m_Type.m_aCmds) + AnimBytes(item.m_Anim);
}

int64_t FlowStatesBytes(const cCharaBase& chara) {
  int64_t bytes = VectorBytes(chara.m_Type.m_aFlows) + FlowsContentBytes(chara.m_Type.m_aFlows, false) +
                  VectorBytes(chara.m_aFlowStates);
  for (const cFlowState& state : chara.m_aFlowStates)
    bytes += static_cast<int64_t>(state.m_CmdStates.HeldBytes()) + VectorBytes(state.m_aKeySteps) +
             VectorBytes(state.m_aPreRoll) + ListBytes(state.m_Texts) + ListBytes(state.m_Arrange);
  for (const cDeferredFlows& deferred : chara.m_aDeferredFlows)
    bytes += VectorBytes(deferred.aFlows) + FlowsContentBytes(deferred.aFlows, true);
  return bytes + VectorBytes(chara.m_aDeferredFlows);
}

// What a character holds besides its own record and its flows: its type's parts, its flags,
// variables, links, overlays and animations.
int64_t CharaPartsBytes(const cCharaBase& chara) {
  int64_t bytes = TypePartsBytes(chara.m_Type) + ListBytes(chara.m_InvincibleFrom) +
                  HeapChunkBytes(chara.m_aShotLinks.Capacity() * sizeof(cShotLink)) + VectorBytes(chara.m_abInUse) +
                  VectorBytes(chara.m_abRelease) + VectorBytes(chara.m_abStartedFrame) + VectorBytes(chara.m_anVars) +
                  chara.m_aLinks.HeapBytes() + AnimBytes(chara.m_Anim);
  for (const cAnimOverlay& overlay : chara.m_Overlays) bytes += ListNodeBytes<cAnimOverlay>() + AnimBytes(overlay.seq);
  return bytes;
}

// The entries the stage keeps for a character in the stage's indexes: its node in its group's list
// and its place in the index of the groups, and the back-link the hero keeps from it (an entry of
// its link list and of that list's index).
constexpr int64_t kCharaIndexBytes =
    ListNodeBytes<cCharaBase*>() +
    HashNodeBytes<const cCharaBase*, std::pair<size_t, std::list<cCharaBase*>::iterator>>() +
    2 * static_cast<int64_t>(sizeof(cCharaLink)) + HashNodeBytes<cCharaLink, size_t>();

// What the characters of the list hold: as kept beside the list, with the one a summon is making at
// the list's end before it is kept. A list not kept character by character (as some tests make it) is
// walked.
int64_t CharasHeldNow() {
  cKeptCharas& kept = g_PlayObjects.m_KeptCharas;
  const size_t listed = g_CharaList.size();
  if (kept.ListedCount() == listed) return kept.CountBytes();
  if (kept.ListedCount() + 1 == listed && g_CharaList.back().m_KeptMark.nBytes < 0)
    return kept.CountBytes() + PlacedCharaBytes(g_CharaList.back());
  int64_t held = 0;
  // The walk reads a few fields spread over each character: a long list waits on memory.
  cWalkAhead walk(Ledger().apRecountTrail);
  for (const cChara& chara : g_CharaList) {
    walk.Reach(&chara,
               {{OffsetIn(chara, chara.m_InvincibleFrom), EndIn(chara, chara.m_InvincibleFrom)},
                {OffsetIn(chara, chara.m_Type.m_abInherit), EndIn(chara, chara.m_Type.m_abInherit)},
                {OffsetIn(chara, chara.m_Type.m_aConds), EndIn(chara, chara.m_Type.m_aConds)},
                {OffsetIn(chara, chara.m_Type.m_strName), EndIn(chara, chara.m_Type.m_strName)},
                {OffsetIn(chara, chara.m_aLinks), EndIn(chara, chara.m_aShotLinks)},
                {OffsetIn(chara, chara.m_aFlowStates), EndIn(chara, chara.m_abStartedFrame)},
                {OffsetIn(chara, chara.m_aDeferredFlows), EndIn(chara, chara.m_aDeferredFlows)},
                {OffsetIn(chara, chara.m_anVars), EndIn(chara, chara.m_anVars)},
                {OffsetIn(chara, chara.m_Anim), EndIn(chara, chara.m_Anim)},
                {OffsetIn(chara, chara.m_Overlays), EndIn(chara, chara.m_Overlays)},
                {OffsetIn(chara, chara.m_Item.m_Type.m_abInherit), EndIn(chara, chara.m_Item.m_Type.m_abInherit)},
                {OffsetIn(chara, chara.m_Item.m_Type.m_aConds), EndIn(chara, chara.m_Item.m_Type.m_aConds)},
                {OffsetIn(chara, chara.m_Item.m_Type.m_strName), EndIn(chara, chara.m_Item.m_Type.m_strName)},
                {OffsetIn(chara, chara.m_Item.m_Type.m_aCmds), EndIn(chara, chara.m_Item.m_Type.m_aCmds)},
                {OffsetIn(chara, chara.m_Item.m_Anim), EndIn(chara, chara.m_Item.m_Anim)}});
    held += PlacedCharaBytes(chara);
  }
  return held;
}

// What the stage's objects hold now, those set-up is making included.
int64_t ObjectsHeldNow() {
  int64_t held = 0;
  for (const cHero& hero : g_HeroList) held += CharaBytes(hero);
  held += CharasHeldNow();
  if (const cCharaList* made = g_PlayObjects.m_pCharasBeingMade)
    for (const cChara& chara : *made) held += CharaBytes(chara);
  held += g_PlayObjects.m_KeptItems.Bytes();
  // The shots' bytes as kept beside their list (a list not kept shot by shot, as some tests make it,
  // is walked).
  if (const cStageState* stage = g_lpSceneStage) {
    if (stage->m_KeptShots.ListedCount() == stage->m_ShotList.size())
      held += stage->m_KeptShots.Bytes();
    else
      for (const cShot& shot : stage->m_ShotList) held += ShotBytes(shot);
  }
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

bool StageMemorySurelyRefuses(int64_t bytes) {
  const cStageMemory& ledger = Ledger();
  const int32_t frame = g_lpSceneStage ? g_lpSceneStage->m_nFrameCount : INT32_MIN;
  if (!ledger.bRefusalSaid || ledger.nRecountFrame != frame || bytes <= Room()) return false;
  DDReleaseUnusedSharedPictures();
  return bytes > Room();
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

int64_t CmdBytesBesideText(const cFlowCmd& cmd) {
  int64_t bytes = static_cast<int64_t>(sizeof(cFlowCmd) + cmd.m_anParams.size() * sizeof(int32_t));
  if (cmd.m_pMove) bytes += static_cast<int64_t>(sizeof(cEdMove));
  if (cmd.m_pShot) bytes += static_cast<int64_t>(sizeof(cEdShot));
  if (cmd.m_pCondList) bytes += static_cast<int64_t>(sizeof(cCondList)) + CondsBytes(cmd.m_pCondList->m_aConds);
  return bytes + FlowsBytes(cmd.m_aFlows);
}

int64_t CmdBytes(const cFlowCmd& cmd) { return CmdBytesBesideText(cmd) + static_cast<int64_t>(cmd.m_strText.size()); }

int64_t CmdsBytes(const std::vector<cFlowCmd>& cmds) {
  int64_t bytes = 0;
  cTextsCounted texts;
  for (const cFlowCmd& cmd : cmds) bytes += CmdBytesBesideText(cmd) + texts.Count(cmd.m_strText);
  return bytes;
}

int64_t cTextsCounted::Count(const cSharedText& text) {
  if (text.empty() || !m_Seen.insert(text.Identity()).second) return 0;
  return static_cast<int64_t>(text.size());
}

int64_t FlowsBytes(const std::vector<cFlow>& flows) {
  int64_t bytes = 0;
  for (const cFlow& flow : flows)
    bytes += static_cast<int64_t>(sizeof(cFlow)) + FlowPartsBytes(flow) + CmdsBytes(flow.m_aCmds.Cmds());
  return bytes;
}

namespace {
// What a character holds besides its flows' states: its node, its index entry, its own parts and, for
// one placed on the map, its item's.
int64_t CharaBytesBesideFlowStates(const cCharaBase& chara) {
  int64_t bytes = PoolListNodeBytes<cChara>() + kCharaIndexBytes + CharaPartsBytes(chara);
  if (const auto* placed = dynamic_cast<const cChara*>(&chara)) bytes += ItemPartsBytes(placed->m_Item);
  return bytes;
}
}  // namespace

int64_t PlacedCharaBytes(const cChara& chara) {
  return PoolListNodeBytes<cChara>() + kCharaIndexBytes + CharaPartsBytes(chara) + ItemPartsBytes(chara.m_Item) +
         FlowStatesBytes(chara);
}

int64_t CharaBytes(const cCharaBase& chara) { return CharaBytesBesideFlowStates(chara) + FlowStatesBytes(chara); }

int64_t CharaBytesBeforeFlows(const cCharaBase& chara) {
  using cKeyStep = decltype(cFlowState::m_aKeySteps)::value_type;
  const std::vector<cFlow>& flows = chara.m_Type.m_aFlows;
  int64_t bytes =
      CharaBytesBesideFlowStates(chara) + VectorBytes(flows) + HeapChunkBytes(flows.size() * sizeof(cFlowState));
  for (const cFlow& flow : flows)
    bytes += FlowPartsBytes(flow) + HeapChunkBytes(flow.m_aKeyConds.size() * sizeof(cKeyStep));
  return bytes;
}

// A listed item's record of what the trace's state hash reads, kept beside the list.
int64_t ItemBytes(const cItem& item) {
  return ListNodeBytes<cItem>() + static_cast<int64_t>(sizeof(cItemHashRecord)) + ItemPartsBytes(item);
}

int64_t NewShotBytes() {
  // The shot's node, its entry in its group's list, the link a character it refers to keeps (at a
  // vector's room), its slot among the kept shots (at a vector's room) and its bits there.
  return PoolListNodeBytes<cShot>() + PoolListNodeBytes<cShot*>() + 2 * static_cast<int64_t>(sizeof(cShotLink)) +
         2 * static_cast<int64_t>(sizeof(cShotList::iterator)) + 1;
}

int64_t ShotBytes(const cShot& shot) { return NewShotBytes() + VectorBytes(shot.m_HitList) + AnimBytes(shot.m_Anim); }

int64_t BlockCellBytes(const cBlockType& block) {
  return static_cast<int64_t>(sizeof(cBlock)) + VectorBytes(block.m_abInherit) + CondsBytes(block.m_aConds) +
         StringBytes(block.m_strName);
}

cCharasBeingMade::cCharasBeingMade(const cCharaList& made) { g_PlayObjects.m_pCharasBeingMade = &made; }
cCharasBeingMade::~cCharasBeingMade() { g_PlayObjects.m_pCharasBeingMade = nullptr; }
