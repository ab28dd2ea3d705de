#include "stage/play_trace.h"

#include <cinttypes>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/numbers.h"
#include "core/walk_ahead.h"
#include "data/save_data.h"
#include "objects/chara.h"
#include "objects/flow_state.h"
#include "objects/hero.h"
#include "objects/item.h"
#include "objects/kept_items.h"
#include "objects/play_objects.h"
#include "objects/shot.h"
#include "objects/stage_state.h"
#include "platform/host_file_stream.h"
#include "stage/list_trails.h"
#include "stage/shot_state_hash.h"
#include "stage/state_hash.h"

namespace {
constexpr int kTracedVars = 16;

// Collected on the thread that runs game frames; read after the play has ended.
bool g_traceOn = false;
std::string g_traceText;
// The file of a file trace (open while one runs).
HostFileStream g_traceFile;

// The hash's part of a character: its place, motion, points, variables and flows.
void AddChara(cStateHash& hash, const cCharaBase& c) {
  hash.Add(c.m_dX);
  hash.Add(c.m_dY);
  hash.Add(c.m_dSpeedX);
  hash.Add(c.m_dSpeedY);
  hash.Add(c.m_dImpactX);
  hash.Add(c.m_dImpactY);
  hash.Add(c.m_nHp);
  hash.Add(c.m_nSp);
  hash.Add(c.m_bDead);
  hash.AddBytes(c.m_anVars.data(), c.m_anVars.size() * sizeof(int32_t));
  for (const cFlowState& flow : c.m_aFlowStates) {
    hash.Add(flow.m_bRunning);
    hash.Add(flow.m_bSuspended);
    hash.Add(flow.m_bHalted);
    hash.Add(flow.m_nFrontier);
    hash.Add(flow.m_nStepsRun);
    hash.Add(flow.m_anFlowVars);
    flow.ForEachMadeCmd([&hash](const cCmdState& cmd) {
      hash.Add(cmd.m_bDone);
      hash.Add(cmd.m_nRemaining);
    });
    // A state not yet made is neither done nor prepared: done and remaining are 0.
    const uint64_t unmade = static_cast<uint64_t>(flow.CmdCount() - flow.MadeCmdCount());
    hash.AddZeroBytes(unmade * (sizeof(int32_t) + sizeof(int32_t)));
  }
}

// The characters' part, in the list's order. Each character's variables and flow states lie apart
// from it: the walk asks for them as it meets the character, and hashes it a few characters later,
// once they have come (the character itself was asked for along the trail).
void AddCharaList(cStateHash& hash) {
  constexpr size_t kBehind = 4;
  const cChara* waiting[kBehind] = {};
  size_t met = 0;
  cWalkAhead walk(CharaListTrail());
  for (const cChara& chara : g_CharaList) {
    walk.Reach(&chara, {{-kListLinkBytes, 0},
                        {OffsetIn(chara, chara.m_dX), EndIn(chara, chara.m_dImpactY)},
                        {OffsetIn(chara, chara.m_bDead), EndIn(chara, chara.m_bDead)},
                        {OffsetIn(chara, chara.m_nHp), EndIn(chara, chara.m_nHp)},
                        {OffsetIn(chara, chara.m_aFlowStates), EndIn(chara, chara.m_aFlowStates)},
                        {OffsetIn(chara, chara.m_nSp), EndIn(chara, chara.m_nSp)},
                        {OffsetIn(chara, chara.m_anVars), EndIn(chara, chara.m_anVars)}});
    __builtin_prefetch(chara.m_anVars.data());
    __builtin_prefetch(chara.m_aFlowStates.data());
    const cChara*& slot = waiting[met % kBehind];
    if (met >= kBehind) AddChara(hash, *slot);
    slot = &chara;
    ++met;
  }
  for (size_t k = met > kBehind ? met - kBehind : 0; k < met; ++k) AddChara(hash, *waiting[k % kBehind]);
}

void AppendDouble(std::string& out, double v) {
  char text[40];
  std::snprintf(text, sizeof(text), "%.17g", v);
  out += text;
}

void AppendVars(std::string& out, const std::vector<int32_t>* vars) {
  out += '[';
  for (int i = 0; i < kTracedVars; ++i) {
    if (i) out += ',';
    const size_t at = static_cast<size_t>(i);
    out += std::to_string(vars && at < vars->size() ? (*vars)[at] : 0);
  }
  out += ']';
}
}  // namespace

uint64_t PlayStateHash() {
  cStateHash hash;
  for (const cHero& hero : g_HeroList) AddChara(hash, hero);
  // The walks over the lists fetch ahead what they read (the hash of a long list waits on memory).
  AddCharaList(hash);
  // The items' part from their records, kept beside the list in its order (a list not kept item by
  // item, as some tests make it, is walked).
  const cKeptItems& kept = g_PlayObjects.m_KeptItems;
  if (kept.ListedCount() == g_ItemList.size()) {
    kept.AddHashRecords(hash);
  } else {
    for (const cItem& item : g_ItemList) hash.Add(cItemHashRecord::Of(item));
  }
  // The shots' part: block by block of the kept shots, remembered while they do not change (a list
  // not kept shot by shot, as some tests make it, is walked).
  if (const cStageState* stage = g_lpSceneStage) {
    if (stage->m_KeptShots.ListedCount() == stage->m_ShotList.size()) {
      stage->m_KeptShots.AddToHash(hash, AddShotToHash);
    } else {
      cWalkAhead shots(ShotListTrail());
      for (const cShot& shot : stage->m_ShotList) {
        shots.Reach(&shot, {{-kListLinkBytes, 0},
                            {OffsetIn(shot, shot.m_dX), EndIn(shot, shot.m_dSpeedY)},
                            {OffsetIn(shot, shot.m_dVelX), EndIn(shot, shot.m_dVelY)},
                            {OffsetIn(shot, shot.m_nDistanceCount), EndIn(shot, shot.m_nSwordFrame)}});
        AddShotToHash(hash, shot);
      }
    }
  }
  return hash.Get();
}

std::string PlayTraceLine(uint64_t frame) {
  std::string line;
  line.reserve(512);
  line += "{\"frame\":" + std::to_string(frame);
  line += ",\"play_frame\":" + std::to_string(g_lpSceneStage ? g_lpSceneStage->m_nFrameCount : 0);
  line += ",\"hero\":{";
  const cHero* hero = g_HeroList.empty() ? nullptr : &g_HeroList.front();
  line += "\"x\":";
  AppendDouble(line, hero ? hero->m_dX : 0.0);
  line += ",\"y\":";
  AppendDouble(line, hero ? hero->m_dY : 0.0);
  line += ",\"vx\":";
  AppendDouble(line, hero ? hero->m_dSpeedX : 0.0);
  line += ",\"vy\":";
  AppendDouble(line, hero ? hero->m_dSpeedY : 0.0);
  line += ",\"hp\":" + std::to_string(hero ? hero->m_nHp : 0);
  line += ",\"sp\":" + std::to_string(hero ? hero->m_nSp : 0);
  line += "},\"chars\":" + std::to_string(g_CharaList.size());
  line += ",\"shots\":" + std::to_string(g_lpSceneStage ? g_lpSceneStage->m_ShotList.size() : 0);
  line += ",\"items\":" + std::to_string(g_ItemList.size());
  line += ",\"score\":" + std::to_string(g_SaveData.m_nScore);
  line += ",\"timer\":" + std::to_string(g_lpSceneStage ? g_lpSceneStage->m_nTimer : 0);
  line += ",\"vars\":";
  AppendVars(line, &g_SaveData.m_anCommonVars);
  line += ",\"stage_vars\":";
  AppendVars(line, g_lpSceneStage ? &g_lpSceneStage->m_anStageVars : nullptr);
  line += ",\"rand\":" + std::to_string(QcRandState());
  char hash[24];
  std::snprintf(hash, sizeof(hash), "%016" PRIx64, PlayStateHash());
  line += ",\"state\":\"";
  line += hash;
  line += "\"}";
  return line;
}

void StartPlayTrace() {
  g_traceFile.Abandon();
  g_traceOn = true;
  g_traceText.clear();
}

bool StartPlayTraceFile(const std::string& hostPath, std::string* error) {
  g_traceText.clear();
  g_traceOn = g_traceFile.Open(hostPath);
  if (!g_traceOn && error) *error = g_traceFile.Error();
  return g_traceOn;
}

bool IsPlayTraceOn() { return g_traceOn; }

void TracePlayFrame(uint64_t frame) {
  if (!g_traceOn) return;
  if (g_traceFile.IsOpen()) {
    g_traceFile.Write(PlayTraceLine(frame) + '\n');
    return;
  }
  g_traceText += PlayTraceLine(frame);
  g_traceText += '\n';
}

const std::string& PlayTraceText() { return g_traceText; }

std::string StopPlayTrace() {
  g_traceOn = false;
  return std::exchange(g_traceText, std::string());
}

bool FinishPlayTraceFile(std::string* error) {
  if (!g_traceFile.IsOpen()) return true;
  g_traceOn = false;
  if (g_traceFile.Commit()) return true;
  if (error) *error = g_traceFile.Error();
  return false;
}
