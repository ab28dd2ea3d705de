// The crowded stage the stage benchmarks play: a 1000 x 100 map with a floor, 8 groups, a code flow
// on every character, walkers along the floor, flying block characters each carrying a rider, and
// shots fired around the view that stay in flight for the whole run.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "objects/play_objects.h"
#include "objects/shot.h"
#include "platform/message_box.h"
#include "shell/input_state.h"
#include "stage/install_stage_play.h"
#include "stage/scene_stage.h"

namespace crowded_stage {

// A fresh temporary game folder with a data/stg4 folder, current while it lives, with stage play
// installed for one player, fresh play objects and every message box answered at once; the folder,
// the play objects and the message boxes are put back as they were when it goes.
class cStageFolder {
 public:
  explicit cStageFolder(const char* prefix) {
    std::string folder = std::string("/tmp/") + prefix + "_XXXXXX";
    m_Dir = mkdtemp(folder.data());
    m_Old = std::filesystem::current_path();
    std::filesystem::current_path(m_Dir);
    std::filesystem::create_directories("data/stg4");
    SetMessageBoxHandler([](const char*, const char*, unsigned) { return 1; });
    g_PlayObjects.Reset();
    InstallStagePlay();
    g_InputStates.resize(1);
  }
  ~cStageFolder() {
    g_PlayObjects.Reset();
    SetMessageBoxHandler(nullptr);
    std::filesystem::current_path(m_Old);
    std::filesystem::remove_all(m_Dir);
  }
  cStageFolder(const cStageFolder&) = delete;
  cStageFolder& operator=(const cStageFolder&) = delete;

 private:
  std::filesystem::path m_Dir, m_Old;
};

// The calling thread's processor time: on a shared machine the wall clock also counts the time
// other programs held the core.
inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

constexpr int kColumns = 1000;
constexpr int kRows = 100;
constexpr int kFloorRow = 98;
constexpr int kGroups = 8;

inline cCharaType Chara(int column, int row, int group) {
  cCharaType type;
  type.m_nGraphic = 1;
  type.m_nControl = 1;
  type.m_nScale = 1;
  type.m_nMaxHp = 10;
  type.m_nOpt28 = static_cast<int8_t>(group);
  type.m_nCellX = static_cast<int16_t>(column);
  type.m_nCellY = static_cast<int16_t>(row);
  type.m_nCarriedItem = kNoCarriedItem;
  cFlowCmd code;
  code.m_nKind = 37;  // "コードの実行"
  code.m_strText = "C1 = C1 + 1";
  cFlow flow;
  flow.m_nTrigger = 0;
  flow.m_aCmds = {code};
  type.m_aFlows = {flow};
  return type;
}

struct cCrowdedStageLayout {
  int m_nWalkers = 0;
  int m_nBlockCharas = 0;  // each with a rider, unless riderless
  int m_nItems = 0;
  int m_nHitCheckLevel = 9;
  bool m_bRiderless = false;
  // The block characters share an activity group: one in range makes all of them act, each running
  // its flow every frame wherever it stands.
  bool m_bBlocksActTogether = false;
};

// Writes the stage as a stage file at path: the hero, then the walkers, then the block characters
// each followed by its rider (when they have riders); the more there are, the closer they stand.
inline void WriteCrowdedStage(const char* path, const cCrowdedStageLayout& layout) {
  cStageData stage;
  stage.m_nWidth = kColumns;
  stage.m_nHeight = kRows;
  stage.m_nHitCheckLevel = layout.m_nHitCheckLevel;
  for (int c = 0; c < kColumns; ++c) {
    cBlockType floor;
    floor.m_nGraphic = 1;
    floor.m_nContact = 1;
    floor.m_nCellX = static_cast<int16_t>(c);
    floor.m_nCellY = kFloorRow + 1;
    stage.m_aBlocks.push_back(floor);
  }
  cCharaType hero = Chara(2, kFloorRow, 0);
  hero.m_nControl = 0;
  hero.m_aFlows.clear();
  stage.m_aCharas.push_back(hero);
  for (int i = 0; i < layout.m_nWalkers; ++i)
    stage.m_aCharas.push_back(Chara(10 + (i * 3) % (kColumns - 20), kFloorRow, i % kGroups));
  for (int i = 0; i < layout.m_nBlockCharas; ++i) {
    const int column = 20 + (i * 16) % (kColumns - 40);
    cCharaType block = Chara(column, kFloorRow - 3, i % kGroups);
    block.m_bBlockChara = 1;
    block.m_nMoveMode = 2;  // flying, colliding with blocks
    if (layout.m_bBlocksActTogether) {
      block.m_bGroupFlag = 1;
      block.m_nGroup = 0;
    }
    stage.m_aCharas.push_back(block);
    if (!layout.m_bRiderless) stage.m_aCharas.push_back(Chara(column, kFloorRow - 4, (i + 1) % kGroups));  // its rider
  }
  for (int i = 0; i < layout.m_nItems; ++i) {
    cItemType item;
    item.m_nGraphic = 1;
    item.m_nCellX = static_cast<int16_t>(5 + i * 5);
    item.m_nCellY = kFloorRow - 1;
    stage.m_aItems.push_back(item);
  }
  stage.SaveFile(path);
}

// Shots of the firers' own groups as their shot command fires them, within the 10 cells beyond the
// view where a computer character's shots stay in flight: a third along the row of the characters
// and riders (where they cross characters of other groups), the others above it. They drift slowly
// (right-going ones from the left part, left-going ones from the right part, drift dots apart),
// pass through blocks and pierce characters and block characters, so that they stay in flight for
// the whole run.
inline void FireShots(cStageState& stage, int count, int drift) {
  std::vector<cChara*> firers;
  for (cChara& chara : g_CharaList)
    if (!chara.m_Type.m_bBlockChara) firers.push_back(&chara);
  if (firers.empty()) return;
  cEdShot settings;
  settings.m_bThroughBlocks = 1;
  settings.m_nS45 = 1;  // pierces characters
  settings.m_nS46 = 1;  // and block characters
  constexpr int kMargin = 10 * 32 - 48;
  const int left = static_cast<int>(stage.m_ScrollX.m_dPosition) - kMargin;
  const int width = 640 + 2 * kMargin;
  const int top = static_cast<int>(stage.m_ScrollY.m_dPosition) - kMargin;
  const int height = 480 + 2 * kMargin;
  const int floorTop = (kFloorRow + 10) * 32;
  constexpr double kSpeed = 0.12;  // dots a frame
  for (int i = 0; i < count; ++i) {
    cChara& firer = *firers[static_cast<size_t>(i * 7) % firers.size()];
    const bool right = i % 2 == 0;
    SHOTLAUNCH launch;
    launch.nX = left + (right ? 0 : drift) + (i * 37) % (width - drift);
    launch.nY = i % 3 == 0 ? floorTop - (i * 13) % 64 : top + (i * 53) % (floorTop - 64 - top);
    launch.nY = std::min(launch.nY, top + height - 16);
    launch.dVelX = right ? kSpeed : -kSpeed;
    cShot& shot = stage.m_ShotList.emplace_back();
    shot.InitShot(stage.m_nNextShotId++, firer, kCmdKindShot, settings, launch);
    shot.RegisterShotLinks();
    stage.m_aShotGroups.at(static_cast<size_t>(shot.m_nKind)).push_back(&shot);
  }
}

}  // namespace crowded_stage
