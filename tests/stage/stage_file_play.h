// A stage file built with the byte builders, loaded, set up and played by the stage-play scene with
// the flow layer's command tables: for stages whose flows are what is tested. The report log goes to
// a file of the test's own, read back with ReportLog().
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"
#include "data/flow_bytes.h"
#include "data/game_data.h"
#include "data/settings_bytes.h"
#include "flow/install_flow_hooks.h"
#include "objects/flow_hooks.h"
#include "objects/play_objects.h"
#include "shell/input_state.h"
#include "stage/scene_stage.h"
#include "stage/stage_loading.h"
#include "stage/stage_play_hooks.h"
#include "stage/stage_start.h"
#include "stage_files.h"
#include "test_support/report_log_lines.h"
#include "test_support/stage_play_harness.h"
#include "test_support/temp_dir.h"

// Command kinds of the character context the tests build.
enum : int {
  kFileCmdSummonBlock = 13,
  kFileCmdSummonChara = 14,
  kFileCmdSummonItem = 15,
  kFileCmdFlowOp = 16,
  kFileCmdVanish = 24,
  kFileCmdShot = 11,
  kFileCmdCode = 37,
  kFileTriggerAlways = 0,
  kFileTriggerBeforeStart = 25,
};

// A command; run-on by default, so that it runs in a before-stage-start run and lets the next
// command of its flow run in the same step.
inline std::vector<uint8_t> FileCmd(int kind, std::vector<int32_t> params, std::string text = "",
                                    std::vector<uint8_t> shot = {}, int runOn = 1) {
  cCmdBytes c;
  c.kind = static_cast<int8_t>(kind);
  c.runOn = static_cast<int8_t>(runOn);
  c.params = std::move(params);
  c.text = std::move(text);
  c.shot = std::move(shot);
  return CmdBody(986, c);
}

// "コードの実行" of a text.
inline std::vector<uint8_t> CodeCmd(const std::string& text) { return FileCmd(kFileCmdCode, {}, text); }

// "フローの操作": operation (0 start), which (0 this flow, 1 every other, 2 by id), the id.
inline std::vector<uint8_t> FlowOpCmd(int operation, int which, int flowId = 0) {
  return FileCmd(kFileCmdFlowOp, {operation, which, flowId, 0, 0});
}

// Shot or summon settings by field number (S1 per row, S3 the gap, S5 the direction, S13 the extra
// patterns, S14 the x offset, S58/S59 the summoned type).
inline std::vector<uint8_t> PatternSettings(const std::map<int, double>& fields) {
  return SettingsBody(EdShotSpec(), 986, fields);
}

inline std::vector<uint8_t> FileFlow(int trigger, std::vector<std::vector<uint8_t>> cmds, int flowId = 0) {
  cFlowBytes f;
  f.trigger = static_cast<int8_t>(trigger);
  f.flowId = static_cast<int8_t>(flowId);
  f.cmds = std::move(cmds);
  return FlowBody(986, f);
}

// A character type (graphic 1, 10 HP) with flows; control 0 makes the placed one the hero.
inline std::vector<uint8_t> CharaWithFlows(int control, int16_t column, int16_t row,
                                           std::vector<std::vector<uint8_t>> flows = {}) {
  cTypeBytes t;
  t.fields = {{13, 1}, {26, control}, {35, 1}, {39, 10}};
  t.cellX = column;
  t.cellY = row;
  t.cellValue = -1;
  t.tail = std::move(flows);
  return TypeBody('c', 986, t);
}

inline cFlowHooks CommandTableFlowHooks() {
  const cFlowHooks before = SetFlowHooks(cFlowHooks());
  InstallFlowHooks();
  return SetFlowHooks(before);
}

class StageFilePlay : public testing::Test {
 protected:
  StageFilePlay()
      : m_Plugins(SetHarnessPlugins, WithStagePlay(CurrentHarnessPlugins())),
        m_Harness(SceneSetup()),
        m_Flows(SetFlowHooks, CommandTableFlowHooks()) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    m_LogPath = TestTempPath(std::string(info->test_suite_name()) + "." + info->name() + ".log");
    std::remove(m_LogPath.c_str());
    ReportLogInit(m_LogPath.c_str());
  }

  // A stage of columns x rows cells, a floor along the bottom row, the hero at (column, row) with
  // the flows, and the stage palette's types: character 0, item 0 and block 1 (block 0 is the empty
  // block).
  static cStageBytes Stage(int columns, int rows, int16_t column, int16_t row,
                           std::vector<std::vector<uint8_t>> heroFlows) {
    cStageBytes s = SmallStage(columns, rows);
    s.charas = {CharaWithFlows(0, column, row, std::move(heroFlows))};
    s.palCharas = {CharaWithFlows(1, 0, 0)};
    s.palItems = {DefaultItemBytes()};
    s.palBlocks = {DefaultBlockBytes(), PlacedBlock(0, 0)};
    return s;
  }

  // Loads the stage as a free play and sets it up; false when it did not load.
  bool SetUp(const cStageBytes& s) {
    m_Folder.Stage("t.stg4_000", StageFile(986, s));
    if (StartStageFromFile("data\\stg4\\t.stg4", true) != 1) return false;
    Scene().SetupStage(1, 1);
    Scene().m_nPhase = kStagePhasePlay;
    return true;
  }
  void Play(int frames) {
    for (int i = 0; i < frames; ++i) {
      g_InputStates[0].m_wDir = 0;
      g_InputStates[0].m_wButton = 0;
      Scene().Step();
    }
  }
  cSceneStage& Scene() { return static_cast<cSceneStage&>(m_Harness.Stage()); }
  int32_t StageVar(int i) const { return g_lpSceneStage->m_anStageVars.at(static_cast<size_t>(i)); }
  // The report log's lines that contain the text.
  std::vector<std::string> LogLinesWith(const std::string& text) const { return ReportLogLinesWith(m_LogPath, text); }

 private:
  static cHarnessSetup SceneSetup() {
    cHarnessSetup setup;
    setup.map = {"........", ".H......", "########"};
    setup.makeStage = [] { return std::unique_ptr<cStageState>(new cSceneStage); };
    setup.addStandIns = AddStagePlayServices;
    return setup;
  }

  cHooksGuard<cHarnessPlugins> m_Plugins;
  cStageHarness m_Harness;
  cHooksGuard<cFlowHooks> m_Flows;
  cGameFolder m_Folder;
  std::string m_LogPath;
};
