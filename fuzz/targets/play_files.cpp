// The files that are played: a stage file and a replay, each loaded as the game loads it and played
// headless for a few frames; and a replay as it arrives, loaded and written back only.
#include <utility>
#include <vector>

#include "core/record.h"
#include "data/game_data.h"
#include "data/replay_file.h"
#include "fuzz_targets.h"
#include "stage/stage_loading.h"
#include "targets/round_trip.h"
#include "targets/stage_play.h"

namespace {
// Frames played of each input: enough for the set-up's first flows, the first moves and contacts,
// and a few drawn pictures.
constexpr int kPlayedFrames = 4;
}  // namespace

bool FuzzStagePlay(const uint8_t* data, size_t size) {
  const cStagePlayRun run;
  if (LoadPlayStageBytes(std::vector<uint8_t>(data, data + size), "data\\stg4\\fuzz.stg4", &g_StageData, &g_HeroType) &&
      WorthPlaying())
    PlayFrames(kPlayedFrames);
  return true;
}

namespace {

// Reads a replay as the replay list reads it into the four records; false when it does not read.
// Written back and read again, it must be written the same way: `sameWritten` is false when not.
bool LoadReplay(std::vector<uint8_t> bytes, cInputLog& log, cStageData& stage, cStageData& settings,
                cSaveData& progress, uint32_t& version, bool& sameWritten) {
  sameWritten = true;
  if (!LoadReplayBytes(std::move(bytes), log, stage, settings, progress, &version)) return false;
  const std::vector<uint8_t> written = ReplayFileBytes(log, stage, settings, progress);
  cInputLog log2(FreshRecord<cInputLog>());
  cStageData stage2(FreshRecord<cStageData>()), settings2(FreshRecord<cStageData>());
  cSaveData progress2(FreshRecord<cSaveData>());
  sameWritten = LoadReplayBytes(written, log2, stage2, settings2, progress2) &&
                ReplayFileBytes(log2, stage2, settings2, progress2) == written;
  return true;
}

}  // namespace

bool FuzzReplayFile(const uint8_t* data, size_t size) {
  FreshRun();
  DeriveHitCheckValuesOnce();
  cInputLog log(FreshRecord<cInputLog>());
  cStageData stage(FreshRecord<cStageData>()), settings(FreshRecord<cStageData>());
  cSaveData progress(FreshRecord<cSaveData>());
  uint32_t version = 0;
  bool sameWritten = true;
  LoadReplay(std::vector<uint8_t>(data, data + size), log, stage, settings, progress, version, sameWritten);
  return sameWritten;
}

bool FuzzReplayPlay(const uint8_t* data, size_t size) {
  const cStagePlayRun run;
  uint32_t version = 0;
  bool sameWritten = true;
  if (!LoadReplay(std::vector<uint8_t>(data, data + size), g_InputLog, g_StageFile, g_StageData, g_SaveData, version,
                  sameWritten))
    return true;
  if (!sameWritten) return false;
  // Played back as the replay list plays it.
  const int hero = HeroTypeIndex(g_StageFile);
  if (hero < 0) return true;
  g_GameData.m_nReplayVersion = version;
  g_nPlayMode = kPlayModeReplay;
  g_StagePath = "user_data\\rpl4\\fuzz.rpl4_986";
  g_HeroType = g_StageFile.m_aCharas[static_cast<size_t>(hero)];
  if (WorthPlaying()) PlayFrames(kPlayedFrames);
  return true;
}
