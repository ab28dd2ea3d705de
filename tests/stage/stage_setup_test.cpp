// Stage set-up on the stage scene: the restored stage, the block table and scroll axes, the
// objects built, the counters, the sub-step flags, the timer, the seed and the pacing.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/containers.h"
#include "core/log.h"
#include "core/numbers.h"
#include "data/game_data.h"
#include "data/save_data.h"
#include "data/system_data.h"
#include "flow/shown_bounds.h"
#include "media/graphics/display.h"
#include "media/graphics/palette.h"
#include "objects/chara.h"
#include "objects/play_objects.h"
#include "objects/stage_memory.h"
#include "platform/message_box.h"
#include "shell/menu_cursor.h"
#include "shell/scene_mgr.h"
#include "stage/flow_trigger_probe.h"
#include "stage/scene_stage.h"
#include "stage/stage_loading.h"
#include "stage/stage_play_hooks.h"
#include "test_support/report_log_lines.h"
#include "test_support/stage_memory_room.h"
#include "test_support/stage_play_harness.h"
#include "test_support/temp_dir.h"

namespace {

cHarnessSetup SceneSetup(std::vector<std::string> map) {
  cHarnessSetup setup;
  setup.map = std::move(map);
  setup.makeStage = [] { return std::unique_ptr<cStageState>(new cSceneStage); };
  setup.addStandIns = AddStagePlayServices;
  return setup;
}

// The harness builds the stage as loaded; the scene then sets it up as after a load.
class StageSetupTest : public testing::Test {
 protected:
  explicit StageSetupTest(std::vector<std::string> map = {"..C.....", ".H....I.", "########"})
      : m_Plugins(SetHarnessPlugins, WithStagePlay(CurrentHarnessPlugins())), m_Harness(SceneSetup(std::move(map))) {}
  cSceneStage& Scene() { return static_cast<cSceneStage&>(m_Harness.Stage()); }
  void Setup(int restart = 1, int fresh = 1) {
    TakeStageSettingsCopy();
    g_HeroType = g_StageFile.m_aCharas[static_cast<size_t>(HeroTypeIndex(g_StageFile))];
    Scene().SetupStage(restart, fresh);
  }
  // Sets the stage up, every message box answered; the texts of the boxes shown. A set-up expected to
  // be refused is one that ends in the fatal stop.
  std::vector<std::string> SetupShowingBoxes(bool refused) {
    std::vector<std::string> boxes;
    SetMessageBoxHandler([&boxes](const char* text, const char*, unsigned) {
      boxes.emplace_back(text);
      return 1;
    });
    if (refused) m_Harness.ExpectFatalStop();
    Setup();
    SetMessageBoxHandler(nullptr);
    return boxes;
  }
  // A set-up refused as one that memory cannot hold: the game's message, and the game closes.
  static void ExpectRefusedForMemory(const std::vector<std::string>& boxes) {
    EXPECT_EQ(boxes, std::vector<std::string>{"メモリ不足により、ステージの初期設定に失敗しました！"});
    EXPECT_EQ(g_bQuit.load(), 1);
    g_bQuit = 0;
  }
  cHooksGuard<cHarnessPlugins> m_Plugins;
  cStageHarness m_Harness;
};

TEST(SubStepFlags, SpreadsTheShotChecksOverTheSubSteps) {
  struct Case {
    int n, k;
    std::vector<int32_t> flags;
  };
  for (const Case& c : {Case{4, 3, {1, 1, 1, 0}}, Case{4, 0, {1, 1, 1, 1}}, Case{4, 2, {1, 0, 1, 0}}, Case{1, 1, {1}},
                        Case{3, 5, {1, 1, 1}}, Case{5, 1, {1, 0, 0, 0, 0}}, Case{3, -2, {1, 1, 1}},
                        Case{3, 0, {1, 1, 1}}, Case{5, 2, {1, 0, 1, 0, 0}}, Case{4, -1, {1, 1, 1, 1}}, Case{0, 3, {}},
                        Case{9, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0}}})
    EXPECT_EQ(SubStepFlags(c.n, c.k), c.flags) << c.n << " sub-steps, " << c.k << " checks";
}

TEST_F(StageSetupTest, BuildsTheStageFromTheKeptSettings) {
  // An attempt that changed the stage's settings and placement is undone by the restart.
  Setup();
  g_StageFile.m_nWidth = 99;
  g_StageFile.m_aCharas[static_cast<size_t>(HeroTypeIndex(g_StageFile))].m_nCellX = 5;
  Scene().m_nEndRequest = kEndClear;
  Scene().m_nFrameCount = 12;
  Scene().SetupStage(1, 0);

  cSceneStage& scene = Scene();
  EXPECT_EQ(g_StageFile.m_nWidth, 8);
  EXPECT_EQ(scene.m_ScrollX.m_nCells, 28);
  EXPECT_EQ(scene.m_ScrollX.m_nShift, 5);  // 27 takes five bits
  EXPECT_EQ(scene.m_ScrollY.m_nCells, 23);
  EXPECT_EQ(g_BlockTable.size(), 32u * 23u);
  EXPECT_EQ(g_BlockTable.Read(((2 + 10) << 5) + 3 + 10).m_nGraphic, 1);
  EXPECT_EQ(g_BlockTable.Read(((1 + 10) << 5) + 3 + 10).m_nGraphic, 0);
  ASSERT_EQ(g_HeroList.size(), 1u);
  // The hero stands on its own cell.
  EXPECT_EQ(TruncToInt(g_HeroList[0].m_dX + g_HeroList[0].m_nWidth / 2) / 32 - 10, 1);
  EXPECT_EQ(g_CharaList.size(), 1u);
  EXPECT_EQ(g_ItemList.size(), 1u);
  EXPECT_EQ(g_HeroList[0].m_nNumber, 0);
  EXPECT_EQ(g_CharaList.front().m_nNumber, 1);
  EXPECT_EQ(scene.m_nFrameCount, 0);
  EXPECT_EQ(scene.m_nEndRequest, kEndNone);
  EXPECT_EQ(scene.m_nSubStepTotal, 0);
  EXPECT_EQ(scene.m_anStageVars.size(), 1000u);
  // Both in the group lists of their kinds, the hero first.
  ASSERT_FALSE(scene.CharaGroups()[g_HeroList[0].m_nKind].empty());
  EXPECT_EQ(scene.CharaGroups()[g_HeroList[0].m_nKind].front(), &g_HeroList[0]);
  EXPECT_EQ(scene.CharaGroups()[g_CharaList.front().m_nKind].back(), &g_CharaList.front());
}

// The largest map the loader takes on both axes asks for a block table whose cells its int indexes
// cannot reach: the set-up fails as it does when memory runs out, without trying to make the table.
TEST_F(StageSetupTest, ABlockTableBeyondItsIndexesFailsAsALackOfMemoryDoes) {
  g_StageFile.m_nWidth = g_StageFile.m_nHeight = 32768;  // 65536 x 32788 cells
  ExpectRefusedForMemory(SetupShowingBoxes(true));
}

// The game's own runtime held a cell of every map cell in one array of 128-byte records, so a table
// of 2^24 cells (2 GB) is beyond what it could hold; anything below is a map it could play. Here the
// table makes a cell only where a block is put: a map of 8 million cells (over a gigabyte of full
// cells) sets up with its blocks, the far corner's included; one past 2^24 cells fails as a lack of
// memory does.
TEST_F(StageSetupTest, ABlockTableIsRefusedOnlyPastWhatTheGamesRuntimeCouldHold) {
  struct Case {
    int width, height;
    bool refused;
  };
  // 4000 x 2000: rows of 4096 cells, 2020 rows (8.3 M cells); 8000 x 2100: 8192 x 2120 (17.4 M);
  // 32768 x 236: 65536 x 256, 2^24 cells exactly.
  const std::string log = TestTempPath("block_table.log");
  for (const Case& c : {Case{4000, 2000, false}, Case{8000, 2100, true}, Case{32768, 236, true}}) {
    SCOPED_TRACE(c.width);
    std::remove(log.c_str());
    ReportLogInit(log.c_str());
    g_StageFile.m_nWidth = c.width;
    g_StageFile.m_nHeight = c.height;
    cBlockType corner = g_StageFile.m_aBlocks.front();
    corner.m_nCellX = static_cast<int16_t>(c.width - 1);
    corner.m_nCellY = static_cast<int16_t>(c.height - 1);
    corner.m_nGraphic = 5;
    g_StageFile.m_aBlocks.push_back(corner);
    const std::vector<std::string> boxes = SetupShowingBoxes(c.refused);
    if (c.refused) {
      ExpectRefusedForMemory(boxes);
      EXPECT_EQ(ReportLogLinesWith(log, "more than the 16777215 a stage may have").size(), 1u);
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(g_BlockTable.size(), 4096u * 2020u);
      EXPECT_EQ(g_BlockTable.Read(((c.height - 1 + 10) << 12) + c.width - 1 + 10).m_nGraphic, 5);
      EXPECT_LT(g_BlockTable.Bytes(), size_t{64} << 20);
    }
    g_StageFile.m_aBlocks.pop_back();
  }
}

// The table and its made cells take the stage's memory: a stage whose blocks the memory cannot hold
// is refused as a whole, never set up with some of its blocks missing.
TEST_F(StageSetupTest, BlocksPastTheStagesMemoryRefuseTheStage) {
  g_StageFile.m_nWidth = 1000;  // rows of 1024 cells, 60 rows with the margins
  g_StageFile.m_nHeight = 40;
  const cBlockType floor = g_StageFile.m_aBlocks.front();
  for (int row = 0; row < 40; ++row)
    for (int column = 0; column < 1000; ++column) {
      cBlockType block = floor;
      block.m_nCellX = static_cast<int16_t>(column);
      block.m_nCellY = static_cast<int16_t>(row);
      g_StageFile.m_aBlocks.push_back(block);
    }
  const int64_t blocks = static_cast<int64_t>(g_StageFile.m_aBlocks.size()) * BlockCellBytes(floor);
  struct Case {
    int64_t limit;
    bool refused;
  };
  for (const Case& c : {Case{blocks / 2, true}, Case{blocks * 2 + (int64_t{4} << 20), false}}) {
    SCOPED_TRACE(c.limit);
    g_PlayObjects.m_nStageMemoryLimit = c.limit;
    const std::vector<std::string> boxes = SetupShowingBoxes(c.refused);
    g_PlayObjects.m_nStageMemoryLimit = kStageMemoryLimit;
    if (c.refused) {
      ExpectRefusedForMemory(boxes);
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(g_BlockTable.Read(((39 + 10) << 10) + 999 + 10).m_nContact, floor.m_nContact);
      EXPECT_GE(g_BlockTable.MadeCells(), 40000u);
      EXPECT_GE(g_PlayObjects.m_Memory.anHeld[kMemBlocks], blocks);
    }
  }
}

// Flows of [ループ times x 1, one command]: each holds `times` commands once expanded. Copies of one
// flow share its commands, as the copies of a type's flows do; `distinct` flows each have their own,
// of commands unlike the others' (a stage writes out equal lists once).
std::vector<cFlow> RepeatingFlows(int flows, int times, size_t textBytes = 0, bool distinct = false) {
  cFlowCmd repeat;
  repeat.m_nKind = 39;
  repeat.m_anParams = {times, 1};
  cFlowCmd wait;
  wait.m_nKind = 1;
  wait.m_anParams = {0};
  wait.m_strText.assign(textBytes, 'x');
  cFlow flow;
  flow.m_aCmds = {repeat, wait};
  std::vector<cFlow> made(static_cast<size_t>(flows), flow);
  if (distinct) {
    for (size_t i = 0; i < made.size(); ++i) {
      // A use time of its own: lists of equal commands are written out once for all of them.
      wait.m_nUseTime = static_cast<int16_t>(i);
      made[i].m_aCmds = std::vector<cFlowCmd>{repeat, wait};
    }
  }
  return made;
}

// Every placement is made and its repeats written out whole; the characters of a type share its
// commands, each with states of its own.
TEST_F(StageSetupTest, RepeatsAreWrittenOutWholeAndSharedByTheCharactersOfAType) {
  g_StageFile.m_aCharas[static_cast<size_t>(m_Harness.Placement('H').nIndex)].m_aFlows = RepeatingFlows(4, 10000);
  cCharaType& placed = g_StageFile.m_aCharas[static_cast<size_t>(m_Harness.Placement('C').nIndex)];
  placed.m_aFlows = RepeatingFlows(2, 2100);
  placed.m_nOpt6 = 127;
  const int itemIndex = m_Harness.Placement('I').nIndex;
  g_StageFile.m_aItems[static_cast<size_t>(itemIndex)].m_aCmds = RepeatingFlows(1, 8000)[0].m_aCmds;
  placed.m_nCarriedItem = itemIndex;
  Setup();
  EXPECT_EQ(g_bQuit.load(), 0);
  for (const cFlow& flow : g_HeroList[0].m_Type.m_aFlows) EXPECT_EQ(flow.m_aCmds.size(), 10000u);
  ASSERT_EQ(g_CharaList.size(), 128u);
  const cChara& first = g_CharaList.front();
  for (const cChara& chara : g_CharaList) {
    ASSERT_EQ(chara.m_Type.m_aFlows.size(), 2u);
    for (size_t f = 0; f < 2; ++f) {
      EXPECT_EQ(chara.m_Type.m_aFlows[f].m_aCmds.size(), 2100u);
      EXPECT_TRUE(chara.m_Type.m_aFlows[f].m_aCmds.SharesWith(first.m_Type.m_aFlows[0].m_aCmds));
      // The states of the commands are made as the flows reach them.
      EXPECT_EQ(chara.m_aFlowStates[f].CmdCount(), 2100);
      EXPECT_LT(chara.m_aFlowStates[f].MadeCmdCount(), 2100);
    }
    // The carried item's commands, written out once for all its carriers.
    EXPECT_EQ(chara.m_Item.m_Type.m_aCmds.size(), 8000u);
    EXPECT_TRUE(chara.m_Item.m_Type.m_aCmds.SharesWith(first.m_Item.m_Type.m_aCmds));
  }
  // The stage's memory holds the written-out commands once, not once a character: beside the
  // characters' own states, little more than one copy of each list.
  int64_t states = 0;
  for (const cChara& chara : g_CharaList) states += CharaBytes(chara);
  EXPECT_LT(StageMemoryHeld() - states - CharaBytes(g_HeroList[0]), int64_t{8} << 20);
}

// A stage whose flows, written out, would take more than a stage's memory may hold is refused as one
// that memory cannot hold.
TEST_F(StageSetupTest, FlowsPastTheStagesMemoryFailAsALackOfMemoryDoes) {
  struct Case {
    const char* what;
    int heroFlows, charaFlows, charaCopies, times;
    bool refused;
    size_t textBytes = 0;  // the repeated command's text, which its copies share
  };
  const Case cases[] = {
      {"the hero's many flows", 40, 0, 0, 8000, true},
      {"one placed character's many flows", 0, 40, 0, 8000, true},
      {"within the memory", 4, 4, 3, 8000, false},
      // 8000 copies of 8000 bytes would be 64 MB: held once, they are some MB.
      {"a long text copied by the hero's repeats", 1, 0, 0, 8000, false, 8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A small ledger, so that the cases stay small.
    g_PlayObjects.m_nStageMemoryLimit = int64_t{40} << 20;
    g_StageFile.m_aCharas[static_cast<size_t>(m_Harness.Placement('H').nIndex)].m_aFlows =
        RepeatingFlows(c.heroFlows, c.times, c.textBytes, true);
    cCharaType& placed = g_StageFile.m_aCharas[static_cast<size_t>(m_Harness.Placement('C').nIndex)];
    placed.m_aFlows = RepeatingFlows(c.charaFlows, c.times, 0, true);
    placed.m_nOpt6 = static_cast<int8_t>(c.charaCopies);
    const std::vector<std::string> boxes = SetupShowingBoxes(c.refused);
    if (c.refused) {
      ExpectRefusedForMemory(boxes);
    } else {
      EXPECT_TRUE(boxes.empty());
      for (const cChara& chara : g_CharaList)
        for (const cFlow& flow : chara.m_Type.m_aFlows) EXPECT_EQ(flow.m_aCmds.size(), static_cast<size_t>(c.times));
    }
    g_PlayObjects.m_nStageMemoryLimit = kStageMemoryLimit;
  }
}

TEST_F(StageSetupTest, ARepeatedPlacementBuildsNumberedCopiesWhoseHomesFollowTheProjectSwitch) {
  cCharaType& placed = g_StageFile.m_aCharas[static_cast<size_t>(m_Harness.Placement('C').nIndex)];
  placed.m_nOpt6 = 2;  // two further copies
  placed.m_nPlaceOffsetX = 1;
  placed.m_nPlaceStepX = 1;
  for (int legacy : {0, 1}) {
    g_SystemData.m_bLegacy768 = legacy;
    Setup();
    ASSERT_EQ(g_CharaList.size(), 3u);
    int copy = 0;
    for (const cChara& chara : g_CharaList) {
      EXPECT_EQ(chara.m_nNumber, copy + 1);  // ids consecutive after the hero's
      EXPECT_EQ(chara.m_nClone, copy);
      const bool homeMoved = chara.m_dHomeX - chara.m_dX != g_CharaList.front().m_dHomeX - g_CharaList.front().m_dX;
      if (copy > 0) { EXPECT_EQ(homeMoved, legacy == 1) << "copy " << copy << ", switch " << legacy; }
      ++copy;
    }
  }
  g_SystemData.m_bLegacy768 = 0;
}

// A negative repeat byte (a damaged file) makes count + 1 <= 0 characters: none.
TEST_F(StageSetupTest, ANegativeRepeatByteMakesNoCharacter) {
  g_StageFile.m_aCharas[static_cast<size_t>(m_Harness.Placement('C').nIndex)].m_nOpt6 = -1;
  Setup();
  EXPECT_TRUE(g_CharaList.empty());
}

// Every placed block goes to cell ((row + 10) << shift) + column + 10: one placed in the margin
// around the map lands in its margin cell; one beyond the table's row is left out, not written into
// the next row.
TEST_F(StageSetupTest, BlocksPlacedInTheMarginLandThereAndThoseBeyondTheRowAreLeftOut) {
  ASSERT_FALSE(g_StageFile.m_aBlocks.empty());
  const cBlockType floor = g_StageFile.m_aBlocks.front();
  struct Case {
    int column, row;
    int graphic;
  };
  // Width 8: the row stride is 32 cells, columns -10 to 21 of the map.
  const Case cases[] = {{-3, 1, 7}, {-10, -10, 8}, {21, 11, 9}, {-11, 1, 10}, {22, 1, 11}, {0, 13, 12}};
  for (const Case& c : cases) {
    cBlockType block = floor;
    block.m_nCellX = static_cast<int16_t>(c.column);
    block.m_nCellY = static_cast<int16_t>(c.row);
    block.m_nGraphic = static_cast<int16_t>(c.graphic);
    g_StageFile.m_aBlocks.push_back(block);
  }
  const std::string log = TestTempPath("blocks_left_out.log");
  std::remove(log.c_str());
  ReportLogInit(log.c_str());
  Setup();
  EXPECT_EQ(ReportLogLinesWith(log, "3 placed blocks lie beyond the block table's rows and are left out").size(), 1u);
  EXPECT_EQ(g_BlockTable.Read(((1 + 10) << 5) + (-3 + 10)).m_nGraphic, 7);
  EXPECT_EQ(g_BlockTable.Read(0).m_nGraphic, 8);
  EXPECT_EQ(g_BlockTable.Read(((11 + 10) << 5) + 31).m_nGraphic, 9);
  // Column -11 of row 1 and column 22 of row 1 would be the last cell of row 0 and the first of row
  // 2 of the table; row 13 is past the table's 23 rows.
  EXPECT_EQ(g_BlockTable.Read(((0 + 10) << 5) + 31).m_nGraphic, 0);
  EXPECT_EQ(g_BlockTable.Read(((2 + 10) << 5) + 0).m_nGraphic, 0);
  EXPECT_EQ(g_BlockTable.size(), 32u * 23u);
}

TEST_F(StageSetupTest, An8BitDisplayGetsTheGamesPaletteBack) {
  const int bpp = g_nDisplayBpp;
  for (int depth : {8, 32}) {
    g_nDisplayBpp = depth;
    g_GamePalette[20] = PALETTEENTRY{1, 2, 3, 0};
    g_WorkPalette[20] = PALETTEENTRY{9, 9, 9, 0};  // a flash of the last attempt
    Setup();
    EXPECT_EQ(g_WorkPalette[20].red, depth == 8 ? 1 : 9) << depth << " bits";
  }
  g_nDisplayBpp = bpp;
}

TEST_F(StageSetupTest, TheMenuCursorStartsAfresh) {
  g_MenuCursor.Top().nRow = 3;
  g_MenuCursor.PushCursor(1);
  Setup();
  EXPECT_EQ(g_MenuCursor.Depth(), 1u);
  EXPECT_EQ(g_MenuCursor.Top().nRow, 0);
}

// What a stage reported once is reported again in the next attempt: each attempt says what it cut.
TEST_F(StageSetupTest, EveryAttemptReportsItsCutsAfresh) {
  Setup();
  cSceneStage& scene = Scene();
  scene.m_bEffectBoundSaid = 1;
  Setup(1, 0);
  EXPECT_EQ(scene.m_bEffectBoundSaid, 0);
}

// The last attempt's message windows and pictures, charged to the stage's memory, go before the
// next attempt empties it: their charges are given back into the ledger that took them, and the next
// attempt's set-up has the whole of it.
TEST_F(StageSetupTest, TheLastAttemptsWindowsAndPicturesGoBeforeTheLedgerIsEmptied) {
  Setup();
  cSceneStage& scene = Scene();
  const int64_t before = ShownMemoryHeld();
  MESWINDOWARGS args;
  args.nKind = kMesGraphic;
  args.nCloseMode = 1;
  for (int i = 0; i < 3; ++i) scene.m_MesWindows.emplace_back(args);
  scene.m_Pictures.emplace_back(1, 0, 0, 0, 0, 0, 0, 16, 16, 0, 0, 100, 0, 0, 0, 0, 0, 0).m_Memory.Settle(1000);
  EXPECT_EQ(ShownMemoryHeld() - before, 3 * MesWindowBytes(0, 0) + 1000);
  Setup(1, 0);
  EXPECT_TRUE(scene.m_MesWindows.empty());
  EXPECT_TRUE(scene.m_Pictures.empty());
  EXPECT_EQ(ShownMemoryHeld(), before);
}

TEST_F(StageSetupTest, TimerAndPacingFollowTheStage) {
  struct Case {
    int timeLimit, seconds, fps;
    int32_t timer, stopped, frameRate;
  };
  for (const Case& c : {Case{0, 30, 60, 999, 1, 60}, Case{1, 30, 0, 30, 0, 0}, Case{1, 5000, -3, 999, 0, 0},
                        Case{1, 20, 120, 20, 0, 120}}) {
    g_StageFile.m_bTimeLimit = c.timeLimit;
    g_StageFile.m_nTimeLimit = c.seconds;
    g_StageFile.m_nFps = c.fps;
    Setup();
    EXPECT_EQ(Scene().m_nTimer, c.timer);
    EXPECT_EQ(Scene().m_bTimerStopped, c.stopped);
    // A frame rate of 0 (and a negative one) leaves the frames unthrottled.
    EXPECT_EQ(g_SceneMgr.m_nFrameRate, c.frameRate);
  }
  g_SceneMgr.m_nFrameRate = 60;
}

TEST_F(StageSetupTest, ARecordingPlayStoresItsSeedAndKeepsThePreviousLog) {
  g_SystemData.m_bReplayOn = 1;
  g_InputLog.m_nSeed = 77;
  g_InputLog.m_anDirStates = {1};
  Setup();
  EXPECT_EQ(g_PrevInputLog.m_nSeed, 77);
  EXPECT_EQ(g_PrevInputLog.m_anDirStates, std::vector<int16_t>{1});
  EXPECT_TRUE(g_InputLog.m_anDirStates.empty());
  EXPECT_EQ(static_cast<uint32_t>(g_InputLog.m_nSeed), Scene().m_nSeed);
  // The game's generator was seeded with it.
  const uint32_t next = Scene().m_nSeed * 214013u + 2531011u;
  EXPECT_EQ(QcRand(), static_cast<int>((next >> 16) & 0x7FFF));

  // Playback takes the recorded seed and rewinds the log, and drops the progress's place request.
  g_PlayMode = kPlayModeReplay;
  g_InputLog.m_nSeed = 1234;
  g_InputLog.m_nDirIndex = 3;
  g_SaveData.m_bPlaceRequest = 1;
  Setup();
  EXPECT_EQ(Scene().m_nSeed, 1234u);
  EXPECT_EQ(g_InputLog.m_nDirIndex, 0u);
  EXPECT_EQ(g_SaveData.m_bPlaceRequest, 0);
  g_PlayMode = kPlayModeStoryNew;
}

TEST_F(StageSetupTest, KeepAreasAreOnWhenAnySideIs) {
  g_StageFile.m_aKeepAreas[1].m_bTopOn = 1;
  Setup();
  EXPECT_EQ(Scene().m_abKeepArea[0], 0);
  EXPECT_EQ(Scene().m_abKeepArea[1], 1);
  EXPECT_EQ(Scene().m_abKeepArea[2], 0);
}

TEST_F(StageSetupTest, APlacedCharacterCarriesTheItemItsPlacementNames) {
  // 'I' is placed item 0; a number outside the placed items (a damaged file) carries nothing.
  for (const int32_t carried : {0, -1, 1, -7}) {
    const bool carries = carried == 0;
    g_StageFile.m_aCharas[static_cast<size_t>(m_Harness.Placement('C').nIndex)].m_nCarriedItem = carried;
    Setup();
    ASSERT_EQ(g_CharaList.size(), 1u);
    cChara& carrier = g_CharaList.front();
    EXPECT_EQ(carrier.CarriedItem() != nullptr, carries) << carried;
    // The carried item's placement is not put on the map.
    EXPECT_EQ(g_ItemList.size(), carries ? 0u : 1u) << carried;
    m_Harness.ClearTraces();
    carrier.Defeat();
    EXPECT_EQ(m_Harness.CallsOf("takeItem").size(), carries ? 1u : 0u) << carried;
  }
}

TEST_F(StageSetupTest, ARestartRestoresTheHeroPlacementUnlessTheProjectForbidsIt) {
  for (const int forbidden : {0, 1}) {
    g_SystemData.m_bLegacy827 = forbidden;
    Setup();
    // Flows of the attempt moved the hero's placement.
    g_StageFile.m_aCharas[static_cast<size_t>(HeroTypeIndex(g_StageFile))].m_nCellX = 5;
    Scene().SetupStage(1, 0);
    EXPECT_EQ(TruncToInt(g_HeroList[0].m_dX + g_HeroList[0].m_nWidth / 2) / 32 - 10, forbidden ? 5 : 1) << forbidden;
  }
}

// A place request of the stage clear starts the hero on the requested cell with the requested
// facing, and the hero's placement keeps both: a restart that keeps the placement (the project's
// switch) starts the hero there again once the request is gone.
TEST_F(StageSetupTest, APlaceRequestMovesTheHeroAndItsPlacement) {
  g_SaveData.m_bPlaceRequest = 1;
  g_SaveData.m_nPlaceX = 5;
  g_SaveData.m_nPlaceY = 0;
  g_SaveData.m_nPlaceFacing = 1;
  Setup();
  const auto column = [] { return TruncToInt(g_HeroList[0].m_dX + g_HeroList[0].m_nWidth / 2) / 32 - 10; };
  const auto row = [] { return TruncToInt(g_HeroList[0].m_dY + g_HeroList[0].m_nHeight / 2) / 32 - 10; };
  EXPECT_EQ(column(), 5);
  EXPECT_EQ(row(), 0);
  const cCharaType& placement = g_StageFile.m_aCharas[static_cast<size_t>(HeroTypeIndex(g_StageFile))];
  EXPECT_EQ(placement.m_nCellX, 5);
  EXPECT_EQ(placement.m_nCellY, 0);
  EXPECT_EQ(placement.m_nFacing, 1);
  g_SaveData.m_bPlaceRequest = 0;
  g_SystemData.m_bLegacy827 = 1;
  Scene().SetupStage(1, 0);
  EXPECT_EQ(column(), 5);
  EXPECT_EQ(row(), 0);
}

// A requested place off the map (from a damaged progress or replay file, or a stage-clear command
// made for a larger stage) is not taken: the hero starts at its own placement.
TEST_F(StageSetupTest, APlaceRequestOffTheMapLeavesTheHeroAtItsPlacement) {
  const cCharaType placed = g_StageFile.m_aCharas[static_cast<size_t>(HeroTypeIndex(g_StageFile))];
  for (auto [x, y] : {std::pair{8, 0}, {0, 3}, {-1, 0}, {0, 134217738}, {2147483647, 1}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    g_SaveData.m_bPlaceRequest = 1;
    g_SaveData.m_nPlaceX = x;
    g_SaveData.m_nPlaceY = y;
    Setup();
    const cHero& hero = g_HeroList[0];
    EXPECT_EQ(TruncToInt(hero.m_dX + hero.m_nWidth / 2) / 32 - 10, placed.m_nCellX);
    EXPECT_EQ(TruncToInt(hero.m_dY + hero.m_nHeight / 2) / 32 - 10, placed.m_nCellY);
    const cCharaType& placement = g_StageFile.m_aCharas[static_cast<size_t>(HeroTypeIndex(g_StageFile))];
    EXPECT_EQ(placement.m_nCellX, placed.m_nCellX);
    EXPECT_EQ(placement.m_nCellY, placed.m_nCellY);
  }
  g_SaveData.m_bPlaceRequest = 0;
}

// The hero's status stored at the last stage end comes back only in a stage that carries it over:
// its maximum HP into the placement, its HP into the hero, its time limit into the stage.
TEST_F(StageSetupTest, TheCarriedOverStatusAppliesWhenTheStageCarriesItOver) {
  constexpr int kItemHp = 11, kItemMaxHp = 13, kItemTime = 22;
  g_SystemData.m_abCarryOver.assign(kCarryOverItems, 0);
  for (int item : {kItemHp, kItemMaxHp, kItemTime}) g_SystemData.m_abCarryOver[static_cast<size_t>(item)] = 1;
  cCharaType stored = HarnessHeroType();
  stored.m_nMaxHp = 30;
  g_SaveData.StoreCarryOver(0, stored, 7, 0, 0, 0, 0, 45, 3, 0);
  struct Case {
    int carryOver;
    int32_t maxHp, hp, timer;
  };
  for (const Case& c : {Case{0, 10, 10, 100}, Case{1, 30, 7, 45}}) {
    g_StageFile.m_bCarryOver = c.carryOver;
    g_StageFile.m_bTimeLimit = 1;
    g_StageFile.m_nTimeLimit = 100;
    g_StageFile.m_aCharas[static_cast<size_t>(HeroTypeIndex(g_StageFile))].m_nMaxHp = 10;
    Setup();
    EXPECT_EQ(g_HeroList[0].m_Type.m_nMaxHp, c.maxHp) << c.carryOver;
    EXPECT_EQ(g_HeroList[0].m_nHp, c.hp) << c.carryOver;
    EXPECT_EQ(Scene().m_nTimer, c.timer) << c.carryOver;
  }
}

TEST_F(StageSetupTest, TheStatusDisplayComesFromTheStage) {
  for (const int32_t shown : {0, 1}) {
    g_StageFile.m_bStatusDisplay = shown;
    Setup();
    EXPECT_EQ(Scene().m_nStatusDisplay, shown);
  }
}

// The before-the-stage flows (trigger 25) run for the active characters only, or for every
// character in projects that keep the older rule.
TEST(StageSetupFlows, BeforeTheStageFlowsRunForActiveCharactersOrForAllUnderTheProjectSwitch) {
  for (const int everyChara : {0, 1}) {
    cHooksGuard<cHarnessPlugins> plugins(SetHarnessPlugins, WithStagePlay(CurrentHarnessPlugins()));
    cHarnessSetup setup = SceneSetup({"..C.D...", ".H......", "########"});
    cCharaType shown = HarnessCharaType();
    shown.m_aFlows.emplace_back().m_nTrigger = 25;
    cCharaType hidden = shown;
    cCond never;
    never.m_nKind = kCondNone;
    hidden.m_aConds = {never};  // its appearance conditions fail: never active
    setup.charas['C'] = shown;
    setup.charas['D'] = hidden;
    setup.addStandIns = [](cStageHooks& hooks) {
      AddStagePlayServices(hooks);
      RecordFlowTriggers(hooks);
    };
    cStageHarness h(setup);
    g_SystemData.m_bLegacy697 = everyChara;
    h.ClearTraces();
    static_cast<cSceneStage&>(h.Stage()).SetupStage(0, 1);
    ASSERT_EQ(g_CharaList.size(), 2u);
    EXPECT_EQ(FiredTriggers(h, g_CharaList.front().m_nNumber), std::vector<int>{25}) << everyChara;
    EXPECT_EQ(FiredTriggers(h, g_CharaList.back().m_nNumber), everyChara ? std::vector<int>{25} : std::vector<int>{})
        << everyChara;
  }
}

TEST_F(StageSetupTest, MusicIsKeptOnARetryAndOnEntryWhenTheStageSaysSo) {
  g_StageFile.m_nBgm = 3;
  g_SaveData.m_nBgm = 3;
  Setup(1, 0);  // a retry with the same music: nothing requested
  EXPECT_TRUE(m_Harness.CallsOf("requestBgmByNumber").empty());
  Setup(1, 1);  // entering anew restarts it
  EXPECT_EQ(m_Harness.CallsOf("requestBgmByNumber").size(), 1u);
  g_StageFile.m_bBgmKeep = 1;
  Setup(1, 1);  // unless the stage keeps it
  EXPECT_EQ(m_Harness.CallsOf("requestBgmByNumber").size(), 1u);
}

}  // namespace
