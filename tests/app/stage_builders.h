// Builders of whole stage files for the runs of qc4 on them: commands, flows, placed characters and
// the small valid stage (a hero on a floor) that the stage tables and the stage benchmarks start
// from. Nothing here needs a test framework.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/flow_bytes.h"
#include "data/settings_bytes.h"
#include "data/stage_bytes.h"
#include "stage/stage_placements.h"

namespace stage_builders {

using cBytes = std::vector<uint8_t>;
using cByteList = std::vector<cBytes>;

constexpr int kAlways = 0;             // "常時"
constexpr int kBeforeStageStart = 25;  // "ステージ開始前"

constexpr int kCmdWait = 1;  // "ウエイト"
constexpr int kCmdMove = 2;  // "直線移動"
constexpr int kCmdSummonChara = 14;
constexpr int kCmdFlowOp = 16;  // "フローの操作"
constexpr int kCmdCode = 37;    // "コードの実行"
constexpr int kCmdRepeat = 39;  // "ループ"

inline cCmdBytes Command(int kind, std::vector<int32_t> params = {}, int runOn = 0) {
  cCmdBytes c;
  c.kind = static_cast<int8_t>(kind);
  c.params = std::move(params);
  c.runOn = static_cast<int8_t>(runOn);
  return c;
}
inline cBytes Cmd(int kind, std::vector<int32_t> params = {}, int runOn = 0) {
  return CmdBody(986, Command(kind, std::move(params), runOn));
}
// "コードの実行" of the text.
inline cBytes Code(const std::string& text, int runOn = 1) {
  cCmdBytes c = Command(kCmdCode, {}, runOn);
  c.text = text;
  return CmdBody(986, c);
}
// "ループ": the `length` commands after it, `times` times.
inline cBytes Repeat(int32_t times, int32_t length) { return Cmd(kCmdRepeat, {times, length}); }
// A holding "ウエイト" of `tenths` tenths of a second.
inline cBytes Wait(int16_t tenths) {
  cCmdBytes c = Command(kCmdWait);
  c.useTime = tenths;
  return CmdBody(986, c);
}

inline cBytes Flow(int trigger, const cByteList& cmds, int flowId = 0) {
  cFlowBytes f;
  f.trigger = static_cast<int8_t>(trigger);
  f.flowId = static_cast<int8_t>(flowId);
  f.cmds = cmds;
  return FlowBody(986, f);
}

// A character placement (control 0 the hero, 1 the computer) carrying these flows; `more` sets
// further fields of the character type by position.
inline cBytes Chara(int control, int16_t column, int16_t row, const cByteList& flows = {},
                    const std::map<int, double>& more = {}) {
  cTypeBytes t;
  t.fields = {{13, 1}, {26, control}, {35, 1}, {39, 10}};  // graphic 1, control, scale 1, 10 HP
  for (const auto& [field, value] : more) t.fields[field] = value;
  t.cellX = column;
  t.cellY = row;
  t.cellValue = -1;
  t.tail = flows;
  return TypeBody('c', 986, t);
}

// The small valid stage: 8 x 4 cells, a floor along the bottom row, the hero at (1, 2) with these
// flows, and two entries in each of the stage's palettes (summons name entry 1).
inline cStageBytes HeroStage(const cByteList& flows) {
  cStageBytes s = SmallStage(8, 4);
  s.charas[0] = Chara(0, 1, 2, flows);
  s.palBlocks = {DefaultBlockBytes(), PlacedBlock(0, 0)};
  s.palCharas = {DefaultCharaBytes(), Chara(1, 0, 0)};
  s.palItems = {DefaultItemBytes(), DefaultItemBytes()};
  return s;
}
inline cBytes StageOf(const cStageBytes& s) { return StageFile(986, s); }
inline cBytes HeroFlows(const cByteList& flows) { return StageOf(HeroStage(flows)); }

// "フローの操作" P0 operation, P1 which, P2 flow id, P3 whose, P4 store; run on.
inline cBytes FlowOp(int operation, int which, int flowId = 0, int whose = 0) {
  return Cmd(kCmdFlowOp, {operation, which, flowId, whose, 0}, 1);
}

inline std::string Repeated(const std::string& part, size_t times) {
  std::string text;
  text.reserve(part.size() * times);
  for (size_t i = 0; i < times; ++i) text += part;
  return text;
}

// A message that stays until the stage removes it, neither waiting nor opening, its codes expanded
// and formatted again every frame.
inline cBytes RefreshedMessage(const std::string& text) {
  cCmdBytes message = Command(19, std::vector<int32_t>(21, 0), 1);
  message.params[6] = 1;   // closed by the stage
  message.params[9] = 1;   // codes expanded
  message.params[11] = 1;  // refreshed
  message.params[16] = 1;  // every frame
  message.text = text;
  return CmdBody(986, message);
}

}  // namespace stage_builders
