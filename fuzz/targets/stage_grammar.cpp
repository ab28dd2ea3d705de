// A stage made from a grammar of flows and commands: the fuzzer's bytes choose the hero's flows,
// and those of a computer character, of the character that summons make and the command lists of
// the items (triggers, start conditions, command kinds, run-on flags, use times, parameters at their
// limits and beyond, movement and shot settings, code texts from the expression grammar), on a
// small stage of floor, hero, item and palettes. The stage is written by the game's own writer,
// loaded as a stage file is, set up and played for a few frames, as the stage_play target plays a
// file. Where stage_play mostly finds files the loader refuses, every input here is a stage that
// loads: what a designer (or a downloaded game) can make the flows do is what it reaches.
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/chara_type.h"
#include "data/cond.h"
#include "data/flow.h"
#include "data/flow_cmd.h"
#include "data/game_data.h"
#include "data/item_type.h"
#include "data/move_shot.h"
#include "data/stage_data.h"
#include "data/vocabulary_tables.h"
#include "fuzz_targets.h"
#include "seeds/generated_seeds.h"
#include "stage/stage_loading.h"
#include "targets/stage_play.h"

namespace {

// Bounds of one stage, so that every input sets up and plays in milliseconds.
constexpr int kMaxFlows = 4;           // per character
constexpr int kMaxCmds = 6;            // per flow or item
constexpr int kMaxConds = 2;           // per flow
constexpr int kMaxCodeStatements = 4;  // per code text
constexpr int kMaxCodeDepth = 3;       // nested groups and calls in a code text
constexpr int kPlayedFrames = 4;

constexpr int kTriggers = 27;
constexpr int kTriggerBeforeStart = 25;
constexpr int kTriggerByFlowOp = 26;
// Character-context kinds (item kinds are 15 lower) that carry a text or settings.
constexpr int kKindCode = 37;
constexpr int kKindMessage = 19;
constexpr int kKindStageClear = 17;
constexpr int kItemKindOffset = 15;

// Values at the limits of what the fields and parameters hold, and just beyond.
constexpr std::array<int32_t, 28> kEdgeValues = {
    0,       1,       2,        3,       -1,      -2,          5,          10,       100,   127,
    128,     255,     256,      1000,    8192,    32767,       32768,      65535,    65536, 999999,
    -999999, 1000000, -1000000, INT_MAX, INT_MIN, INT_MIN + 1, -357913942, 357913942};

// The fuzzer's bytes, read from the front; past their end every read is 0.
class cGrammarBytes {
 public:
  cGrammarBytes(const uint8_t* data, size_t size) : m_pData(data), m_nSize(size) {}
  uint8_t Byte() { return m_nAt < m_nSize ? m_pData[m_nAt++] : 0; }
  // A number below `count`.
  int Below(int count) { return Byte() % count; }
  bool Bit() { return (Byte() & 1) != 0; }
  // A parameter value: mostly small (the operations and choices of a command), else at an edge,
  // else any 32 bits.
  int32_t Value() {
    const uint8_t b = Byte();
    if (b < 96) return b % 8;
    if (b < 240) return kEdgeValues[b % kEdgeValues.size()];
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<int32_t>(v);
  }
  int16_t Value16() { return static_cast<int16_t>(Value()); }
  int8_t Value8() { return static_cast<int8_t>(Value()); }

 private:
  const uint8_t* m_pData;
  size_t m_nSize;
  size_t m_nAt = 0;
};

// --- Code texts: the expression grammar, with its damages ---

constexpr std::array<const char*, 8> kObjects = {"my", "tg", "tg1", "tg2", "tg3", "tg4", "pl", "sys"};
constexpr std::array<const char*, 28> kCharaFields = {
    "v1",    "v2",    "v3",    "v4",    "v5",    "v6", "v7",   "v8",    "hp",    "sp",  "mhp", "msp",  "cid",  "x_rel",
    "x_abs", "x_scr", "y_rel", "y_abs", "y_scr", "z",  "mark", "sight", "power", "imp", "def", "impd", "stop", "getsc"};
constexpr std::array<const char*, 5> kPlayFields = {"time", "scrlx", "scrly", "score", "life"};
constexpr std::array<const char*, 4> kFlowVars = {"fA", "fB", "rA", "rB"};
constexpr std::array<const char*, 6> kOperators = {"+", "-", "*", "/", "%", "="};
// Words the tables do not hold, and pieces that break the grammar.
constexpr std::array<const char*, 8> kStrayWords = {"foo", "foo.hp", "rand", "(", ")", ",", "\x82", "C1=5"};

std::string Variable(cGrammarBytes& in) {
  switch (in.Below(4)) {
    case 0: return "C" + std::to_string(in.Value());
    case 1: return "S" + std::to_string(in.Value());
    case 2: return kFlowVars[in.Below(kFlowVars.size())];
    default: return kPlayFields[in.Below(kPlayFields.size())];
  }
}

std::string Term(cGrammarBytes& in, int depth);

std::string Expression(cGrammarBytes& in, int depth) {
  std::string text = Term(in, depth);
  for (int n = in.Below(4); n > 0; --n) text += std::string(" ") + kOperators[in.Below(5)] + " " + Term(in, depth);
  return text;
}

std::string Term(cGrammarBytes& in, int depth) {
  const int choice = in.Below(depth < kMaxCodeDepth ? 8 : 5);
  switch (choice) {
    case 0:
    case 1: return std::to_string(in.Value());
    case 2: return Variable(in);
    case 3:
      return std::string(in.Bit() ? kObjects[in.Below(kObjects.size())] : "my") + "." +
             kCharaFields[in.Below(kCharaFields.size())];
    case 4: return kStrayWords[in.Below(kStrayWords.size())];
    case 5: return "(" + Expression(in, depth + 1) + (in.Below(8) ? ")" : "");
    case 6: return "rand(" + Expression(in, depth + 1) + "," + Expression(in, depth + 1) + ")";
    default: return "(" + Term(in, depth + 1) + ")";
  }
}

// Statements of assignments and expressions, separated by single spaces.
std::string CodeText(cGrammarBytes& in) {
  std::string text;
  for (int n = 1 + in.Below(kMaxCodeStatements); n > 0; --n) {
    if (!text.empty()) text += ' ';
    if (in.Below(4)) {
      const std::string target = in.Bit() ? Variable(in)
                                          : std::string(kObjects[in.Below(kObjects.size())]) + "." +
                                                kCharaFields[in.Below(kCharaFields.size())];
      text += target + " = ";
    }
    text += Expression(in, 0);
  }
  return text;
}

// --- Commands and flows ---

std::shared_ptr<cEdMove> MoveSettings(cGrammarBytes& in) {
  auto move = std::make_shared<cEdMove>();
  move->m_nMoveKind = in.Value8();
  move->m_nDirection = in.Value8();
  move->m_nAngle = in.Value16();
  move->m_nSpeed = in.Value16();
  move->m_nSpeedStep = in.Value16();
  move->m_nCellX = in.Value16();
  move->m_nCellY = in.Value16();
  move->m_nM23 = in.Value8();
  move->m_nM26 = in.Value16();
  move->m_nM29 = in.Value16();
  move->m_nM30 = in.Value16();
  move->m_dM33 = in.Bit() ? static_cast<double>(in.Value()) : 1e300;
  return move;
}

std::shared_ptr<cEdShot> ShotSettings(cGrammarBytes& in) {
  auto shot = std::make_shared<cEdShot>();
  shot->m_nPerRow = in.Value8();
  shot->m_nShotKind = in.Value8();
  shot->m_nExtraShots = in.Value8();
  shot->m_nDirection = in.Value8();
  shot->m_nAngle = in.Value16();
  shot->m_nStepX = in.Value16();
  shot->m_nOffsetY = in.Value16();
  shot->m_nSize = in.Value8();
  shot->m_nTrajectory = in.Value8();
  shot->m_nSpeed = in.Value16();
  shot->m_nSpeedStep = in.Value16();
  shot->m_bTimeLimit = in.Value8();
  shot->m_nTime = in.Value16();
  shot->m_nSummonPalette = in.Value8();
  shot->m_nSummonIndex = in.Value16();
  return shot;
}

// A kind of the context's table, or now and then one outside it.
int CommandKind(cGrammarBytes& in, int kinds) {
  const uint8_t b = in.Byte();
  if (b < 240) return b % kinds;
  const std::array<int, 4> outside = {-1, kinds, 127, -128};
  return outside[b % outside.size()];
}

// A command of a character's flow (context 0) or of an item's list (context 1).
cFlowCmd Command(cGrammarBytes& in, int context) {
  cFlowCmd cmd;
  cmd.m_nContext = static_cast<int8_t>(context);
  cmd.m_nKind = static_cast<int8_t>(CommandKind(in, context == 0 ? kCharaCmdKindCount : kItemCmdKindCount));
  // The character-context kind it runs as (item kind k >= 2 is character kind k + 15).
  const int kind = context == 0 ? cmd.m_nKind : cmd.m_nKind >= 2 ? cmd.m_nKind + kItemKindOffset : -1;
  cmd.m_bRunOn = in.Bit() ? 1 : 0;
  cmd.m_nUseTime = in.Below(4) ? static_cast<int16_t>(in.Below(4)) : in.Value16();
  if (in.Below(8) == 0) cmd.m_nUseTimeFactor = in.Value16();
  // As many parameters as any kind reads, and some beyond (the writer keeps the kind's count).
  for (int n = in.Below(26); n > 0; --n) cmd.m_anParams.push_back(in.Value());
  if (kind == kKindCode) cmd.m_strText = CodeText(in);
  if (kind == kKindMessage || kind == kKindStageClear) {
    constexpr std::array<const char*, 4> kTexts = {"", "text\\nline", "abc\x82", "next.stg4"};
    cmd.m_strText = kTexts[in.Below(kTexts.size())];
  }
  if ((kind >= 2 && kind <= 7) || kind == 20) cmd.m_pMove = MoveSettings(in);
  if (kind >= 11 && kind <= 15) cmd.m_pShot = ShotSettings(in);
  return cmd;
}

// A start condition: any kind (and one past the table), its operands and choices at their edges.
cCond Condition(cGrammarBytes& in) {
  cCond cond;
  cond.m_nKind = static_cast<int8_t>(in.Below(9));
  cond.m_nOperand = in.Value();
  cond.m_nRandLow = in.Value();
  cond.m_nRandHigh = in.Value();
  cond.m_nLeftWhose = in.Value8();
  cond.m_nLeftWhich = in.Value8();
  cond.m_nLeftSource = in.Value8();
  cond.m_nVarIndex = in.Value16();
  cond.m_nRightSource = in.Value8();
  cond.m_nRightVarIndex = in.Value16();
  cond.m_nOperator = in.Value8();
  cond.m_nShape = in.Value8();
  return cond;
}

int Trigger(cGrammarBytes& in) {
  switch (in.Below(4)) {
    case 0: return kTriggerBeforeStart;
    case 1: return 0;  // always
    case 2: return kTriggerByFlowOp;
    default: return in.Below(kTriggers + 1);  // any, and one past the table
  }
}

cFlow Flow(cGrammarBytes& in) {
  cFlow flow;
  flow.m_nTrigger = static_cast<int8_t>(Trigger(in));
  flow.m_nFlowId = static_cast<int8_t>(in.Below(4) ? in.Below(3) : in.Value8());
  flow.m_nGroup = static_cast<int8_t>(in.Below(4) ? 0 : in.Value8());
  flow.m_bCondLatch = in.Bit() ? 1 : 0;
  if (in.Below(4) == 0) {
    flow.m_nCondMode = in.Value8();
    for (int n = 1 + in.Below(kMaxConds); n > 0; --n) flow.m_aConds.push_back(Condition(in));
  }
  for (int n = 1 + in.Below(kMaxCmds); n > 0; --n) flow.m_aCmds.push_back(Command(in, 0));
  return flow;
}

std::vector<cFlowCmd> ItemCommands(cGrammarBytes& in) {
  std::vector<cFlowCmd> cmds;
  for (int n = 1 + in.Below(kMaxCmds); n > 0; --n) cmds.push_back(Command(in, 1));
  return cmds;
}

std::vector<cFlow> Flows(cGrammarBytes& in) {
  std::vector<cFlow> flows;
  for (int n = 1 + in.Below(kMaxFlows); n > 0; --n) flows.push_back(Flow(in));
  return flows;
}

// The generated stage (a 40 x 30 map with a floor block, the hero, an item and palettes) with the
// flows the bytes make: the hero's; when the bytes ask, those of a computer character beside it, of
// the stage palette's character (which summons make), and the command lists of the placed item
// (moved next to the hero, which walks into it) and of the palette's item.
std::vector<uint8_t> GrammarStage(cGrammarBytes& in) {
  // The game's writer works on the run's file versions, as start-up sets them.
  g_FileVersions.Reset();
  // Read once: every input starts from a copy.
  static const cStageData base = [] {
    cStageData loaded;
    loaded.LoadFromBytes(generated_seeds::Stage(kDataVersion));
    return loaded;
  }();
  cStageData stage = base;
  const int hero = stage.FindHero();
  if (hero < 0) return {};
  stage.m_aCharas[static_cast<size_t>(hero)].m_aFlows = Flows(in);
  const int16_t heroColumn = stage.m_aCharas[static_cast<size_t>(hero)].m_nCellX;
  if (in.Bit()) {
    cCharaType other = stage.m_aCharas[static_cast<size_t>(hero)];
    other.m_nControl = 1;
    other.m_nCellX = static_cast<int16_t>(other.m_nCellX + 3);
    other.m_aFlows = Flows(in);
    stage.m_aCharas.push_back(std::move(other));
  }
  if (in.Bit() && stage.m_aPalCharas.size() > 1) stage.m_aPalCharas[1].m_aFlows = Flows(in);
  if (in.Bit() && !stage.m_aItems.empty()) {
    stage.m_aItems[0].m_nCellX = static_cast<int16_t>(heroColumn + 1);
    stage.m_aItems[0].m_aCmds = ItemCommands(in);
  }
  if (in.Bit() && stage.m_aPalItems.size() > 1) stage.m_aPalItems[1].m_aCmds = ItemCommands(in);
  return stage.SaveToBytes();
}

}  // namespace

bool FuzzStageGrammar(const uint8_t* data, size_t size) {
  const cStagePlayRun run;
  cGrammarBytes in(data, size);
  if (LoadPlayStageBytes(GrammarStage(in), "data\\stg4\\grammar.stg4", &g_StageData, &g_HeroType))
    PlayFrames(kPlayedFrames);
  return true;
}
