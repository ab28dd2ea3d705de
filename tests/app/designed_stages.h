// Stages a designer builds, as stage files: many placements (enemies, a brick wall of block
// characters, coins, a designed stage of blocks, coins and enemies), enemies patrolling with "ループ"
// repeats, enemies of many plain commands, repeats and self-starting loops before the stage starts,
// deep groups in a code text, and a boss summoning a thousand minions at once. Each is a small
// generator of a size asked for, so that the tests that play them and the benchmarks that time their
// set-up share them; nothing here needs a test framework.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/stage_builders.h"
#include "data/cond_bytes.h"

namespace designed_stages {

using namespace stage_builders;

// Fields of a character type, by position.
constexpr int kFieldBlockChara = 34;     // acts as a 32 x 32 block
constexpr int kFieldActivityRange = 52;  // 3: "全範囲", the character acts wherever it is
constexpr int kEverywhere = 3;

// The hero's cell and the columns kept free around it, so that no enemy touches it and it takes no
// coin.
constexpr int kFreeColumns = 6;

// A coin: an item with a graphic, placed at a cell.
inline cBytes Coin(int column, int row) {
  cTypeBytes t;
  t.fields = {{7, 1}, {8, 2}, {10, 6}, {14, 1}, {16, 1}};  // graphic 1 of kind 2, layer 6, scale 1
  t.inherit.assign(13, 0);
  t.cellX = static_cast<int16_t>(column);
  t.cellY = static_cast<int16_t>(row);
  return TypeBody('i', 986, t);
}

// A solid block of the ground or a platform, as the editor places it: graphic 1, contact "当たる",
// no pass-through group.
inline cBytes Brick(int column, int row) {
  cTypeBytes t;
  t.fields = {{5, 1}, {12, 1}, {13, -1}};
  t.inherit.assign(11, 0);
  t.cellX = static_cast<int16_t>(column);
  t.cellY = static_cast<int16_t>(row);
  return TypeBody('b', 986, t);
}

// A stage of columns x rows cells with a floor along the bottom row, the hero at column 1 on it, and
// the default palettes (summons name entry 1).
inline cStageBytes FloorStage(int columns, int rows, const cByteList& heroFlows = {}) {
  cStageBytes s = SmallStage(columns, rows);
  s.charas[0] = Chara(0, 1, static_cast<int16_t>(rows - 2), heroFlows);
  s.palBlocks = {DefaultBlockBytes(), PlacedBlock(0, 0)};
  s.palCharas = {DefaultCharaBytes(), Chara(1, 0, 0)};
  s.palItems = {DefaultItemBytes(), Coin(0, 0)};
  return s;
}

// The cell of the i-th of many placements above the floor, right of the hero's free columns, filled
// column by column from the top; past the stage's cells they share cells.
inline void PlacementCell(int i, int columns, int rows, int16_t& column, int16_t& row) {
  const int height = rows - 1;
  const int width = columns - kFreeColumns;
  const int cell = i % (width * height);
  column = static_cast<int16_t>(kFreeColumns + cell / height);
  row = static_cast<int16_t>(cell % height);
}

// `count` computer characters, each with these flows and further fields, placed one after the other.
inline void PlaceEnemies(cStageBytes& s, int count, int columns, int rows, const cByteList& flows = {},
                         const std::map<int, double>& more = {}) {
  for (int i = 0; i < count; ++i) {
    int16_t column = 0, row = 0;
    PlacementCell(i, columns, rows, column, row);
    s.charas.push_back(Chara(1, column, row, flows, more));
  }
}

// `count` enemies without flows on a map of columns x rows.
inline cBytes PlacedEnemies(int count, int columns, int rows) {
  cStageBytes s = FloorStage(columns, rows);
  PlaceEnemies(s, count, columns, rows);
  return StageOf(s);
}

// A brick wall of `count` block characters on a map of columns x rows.
inline cBytes BrickWall(int count, int columns, int rows) {
  cStageBytes s = FloorStage(columns, rows);
  PlaceEnemies(s, count, columns, rows, {}, {{kFieldBlockChara, 1}});
  return StageOf(s);
}

// `count` coins on a map of columns x rows.
inline cBytes PlacedCoins(int count, int columns, int rows) {
  cStageBytes s = FloorStage(columns, rows);
  for (int i = 0; i < count; ++i) {
    int16_t column = 0, row = 0;
    PlacementCell(i, columns, rows, column, row);
    s.items.push_back(Coin(column, row));
  }
  return StageOf(s);
}

// A designed stage: ground ten cells deep along the bottom, and platforms every second row above it,
// each made of ten-cell pieces with ten-cell gaps; the hero on the ground at the left; enemies
// standing on the ground and on the platforms, and coins in the free cells between. Blocks are
// placed from the ground up until there are `blocks`; enemies and coins left to right, top to bottom.
struct cDesignedLayout {
  int columns = 1000;
  int rows = 60;
  int blocks = 20000;
  int coins = 12000;
  int enemies = 6000;
};

// The top of the designed stage's ground in map dots (counted, as positions are, from the outer
// edge of the 10-cell margin around the map).
constexpr int kMarginCells = 10;
constexpr int kGroundRows = 10;
inline int GroundTopDots(const cDesignedLayout& layout = {}) { return (layout.rows - kGroundRows + kMarginCells) * 32; }

inline cBytes DesignedStage(const cDesignedLayout& layout = {}) {
  const int columns = layout.columns;
  const int rows = layout.rows;
  const int groundTop = rows - kGroundRows;
  cStageBytes s;
  // A new stage's settings (gravity 0.4, the hit boxes), one sub-step a frame.
  s.header = DefaultStageHeader();
  s.header[1] = columns;
  s.header[4] = rows;
  s.header[22] = 1;
  s.palBlocks = {DefaultBlockBytes(), Brick(0, 0)};
  s.palCharas = {DefaultCharaBytes(), Chara(1, 0, 0)};
  s.palItems = {DefaultItemBytes(), Coin(0, 0)};
  s.charas.push_back(Chara(0, 1, static_cast<int16_t>(groundTop - 1)));
  std::vector<std::vector<bool>> solid(static_cast<size_t>(rows), std::vector<bool>(static_cast<size_t>(columns)));
  auto place = [&](int column, int row) {
    if (static_cast<int>(s.blocks.size()) >= layout.blocks) return;
    s.blocks.push_back(Brick(column, row));
    solid[static_cast<size_t>(row)][static_cast<size_t>(column)] = true;
  };
  for (int row = rows - 1; row >= groundTop; --row)
    for (int column = 0; column < columns; ++column) place(column, row);
  for (int row = groundTop - 2; row >= 4; row -= 2)
    for (int column = 0; column < columns; ++column)
      if ((column / 10) % 2 == 1) place(column, row);
  int enemies = 0;
  int coins = 0;
  for (int row = 0; row < groundTop; ++row)
    for (int column = kFreeColumns; column < columns; ++column) {
      if (solid[static_cast<size_t>(row)][static_cast<size_t>(column)]) continue;
      const bool standing = solid[static_cast<size_t>(row + 1)][static_cast<size_t>(column)];
      if (standing && enemies < layout.enemies) {
        s.charas.push_back(Chara(1, static_cast<int16_t>(column), static_cast<int16_t>(row)));
        ++enemies;
      } else if (!standing && coins < layout.coins) {
        s.items.push_back(Coin(column, row));
        ++coins;
      }
    }
  return StageOf(s);
}

// A holding "直線移動" of one tenth of a second (6 frames at one sub-step a frame) by a direction
// code (2 left, 3 right), at one dot a frame.
inline cBytes Walk(int direction) {
  cCmdBytes c = Command(kCmdMove);
  c.useTime = 1;
  c.move = SettingsBody(EdMoveSpec(), 986, {{2, direction}, {24, 10}});
  return CmdBody(986, c);
}
constexpr int kWalkLeft = 2;
constexpr int kWalkRight = 3;
// Play frames of a lap of the patrol: two walks of 6 frames each.
constexpr int kLapFrames = 12;

// `count` enemies on a map of 60 x 20 cells, each acting wherever it is and patrolling: "ループ"
// `laps` times over a walk left, a walk right and a code text counting the lap in common variable 2.
inline cBytes PatrollingEnemies(int count, int laps = 999) {
  constexpr int kColumns = 60, kRows = 20;
  cStageBytes s = FloorStage(kColumns, kRows);
  const cBytes patrol = Flow(kAlways, {Repeat(laps, 3), Walk(kWalkLeft), Walk(kWalkRight), Code("C2 = C2 + 1")});
  PlaceEnemies(s, count, kColumns, kRows, {patrol}, {{kFieldActivityRange, kEverywhere}});
  return StageOf(s);
}

// `count` enemies acting wherever they are, each with a flow of `commands` plain commands: a code
// text adding 1 to common variable 2, then holding waits of no time, one a frame.
inline cBytes EnemiesOfPlainCommands(int count, int commands) {
  constexpr int kColumns = 160, kRows = 20;
  cStageBytes s = FloorStage(kColumns, kRows);
  cByteList cmds = {Code("C2 = C2 + 1")};
  for (int i = 1; i < commands; ++i) cmds.push_back(Wait(0));
  PlaceEnemies(s, count, kColumns, kRows, {Flow(kAlways, cmds)}, {{kFieldActivityRange, kEverywhere}});
  return StageOf(s);
}

// Fields of a character type: its group (the type list searches look through) and its move mode.
constexpr int kFieldGroup = 28;
constexpr int kFieldMoveMode = 30;  // 1: flying, so that placed characters stay where they are
constexpr int kCmdSetTarget = 21;   // "ターゲットの設定"
// Rows of the crowd of enemies setting targets, and the enemies in each column.
constexpr int kCrowdRows = 21;
constexpr int kCrowdColumnHeight = kCrowdRows - 1;
inline int CrowdColumns(int count) { return kFreeColumns + (count + kCrowdColumnHeight - 1) / kCrowdColumnHeight; }

// `count` flying enemies of group 1, one to a cell (PlacementCell), each acting wherever it is, whose
// flow sets target 1 to the nearest character of group 1 over the whole range but itself, storing
// the result, then adds the stored result to common variable 1 (1 found, 2 none) and 3 x + 7 y of the
// target's place relative to its own (in dots) to common variable 2, then waits for good: all in the
// first play frame.
inline cBytes EnemiesSettingTargets(int count) {
  const int columns = CrowdColumns(count);
  cStageBytes s = FloorStage(columns, kCrowdRows);
  // P0 target 1, P1 the nearest, P2 group 1, P4 "全範囲", P7 not itself, P16 store.
  const cBytes setTarget = Cmd(kCmdSetTarget, {0, 2, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 1);
  const cBytes flow = Flow(
      kAlways, {setTarget, Code("C1 = C1 + fA"), Code("C2 = C2 + (tg1.x_rel * 3) + (tg1.y_rel * 7)"), Wait(30000)});
  PlaceEnemies(s, count, columns, kCrowdRows, {flow},
               {{kFieldActivityRange, kEverywhere}, {kFieldGroup, 1}, {kFieldMoveMode, 1}});
  return StageOf(s);
}

// What EnemiesSettingTargets stores in common variable 2 when every enemy finds the character the
// search's walk finds: the nearest other enemy by cells, the first placed of equally near ones.
inline int64_t TargetPlacesSum(int count) {
  const int columns = CrowdColumns(count);
  std::vector<int16_t> cx(static_cast<size_t>(count)), cy(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    PlacementCell(i, columns, kCrowdRows, cx[static_cast<size_t>(i)], cy[static_cast<size_t>(i)]);
  int64_t sum = 0;
  for (size_t i = 0; i < cx.size(); ++i) {
    size_t nearest = i;
    int best = 0;
    for (size_t j = 0; j < cx.size(); ++j) {
      if (j == i) continue;
      const int distance = std::abs(cx[j] - cx[i]) + std::abs(cy[j] - cy[i]);
      if (nearest == i || distance < best) {
        nearest = j;
        best = distance;
      }
    }
    if (nearest != i) sum += 32 * (3 * (cx[nearest] - cx[i]) + 7 * (cy[nearest] - cy[i]));
  }
  return sum;
}

// A before-stage-start flow of the hero repeating [C1 = C1 + 1] `times` times.
inline cBytes RepeatedCodeBeforeStart(int times) {
  return HeroFlows({Flow(kBeforeStageStart, {Repeat(times, 1), Code("C1 = C1 + 1")})});
}

// "フローの操作" "開始" of "このフロー" while the condition holds (its list used, all must hold).
inline cBytes StartThisFlowWhile(const CondFields& condition) {
  cByteBuilder list;
  list.I32(2).U8(1).U8(0).I32(0).I32(1).Bytes(CondBody(986, condition));
  cCmdBytes c = Command(stage_builders::kCmdFlowOp, {0, 0, 0, 0, 0}, 1);
  c.condList = list.Get();
  return CmdBody(986, c);
}
// Variable `index` of the kind (1 common, 3 the character's own) below `bound`.
inline CondFields VariableBelow(int kind, int index, int bound) {
  CondFields below;
  below.kind = static_cast<int8_t>(kind);
  below.varIndex = static_cast<int16_t>(index);
  below.op = 5;  // less than
  below.operand = bound;
  return below;
}

// A before-stage-start flow of the hero that adds 1 to C1, then starts itself again while C1 < n.
inline cBytes SelfStartingLoop(int n) {
  return HeroFlows({Flow(kBeforeStageStart, {Code("C1 = C1 + 1"), StartThisFlowWhile(VariableBelow(1, 1, n))})});
}

// `count` characters beside the hero, each with a before-stage-start flow that adds 1 to C1 and to
// its own variable 1, then starts itself again while that variable is below `each`.
inline cBytes CharactersStartingThemselves(int count, int each) {
  constexpr int kColumns = 30, kRows = 10;
  cStageBytes s = FloorStage(kColumns, kRows);
  const cBytes loop = Flow(kBeforeStageStart,
                           {Code("C1 = C1 + 1"), Code("v1 = v1 + 1"), StartThisFlowWhile(VariableBelow(3, 1, each))});
  PlaceEnemies(s, count, kColumns, kRows, {loop}, {{kFieldActivityRange, kEverywhere}});
  return StageOf(s);
}

// A before-stage-start code text "C1 = (((...1...)))" of groups nested `depth` deep.
inline cBytes NestedGroups(int depth) {
  const size_t d = static_cast<size_t>(depth);
  return HeroFlows({Flow(kBeforeStageStart, {Code("C1 = " + Repeated("(", d) + "1" + Repeated(")", d))})});
}

// An item at a cell, of take mode `takeMode` (0 taken once, 1 on each new touch), present while
// `conds` all hold (none: always); once: present for good from the first time they held.
inline cBytes ItemAt(int column, int row, int takeMode, const std::vector<CondFields>& conds = {}, bool once = false) {
  cTypeBytes t;
  // Graphic 1 of kind 2, layer 6, scale 1, as the coin.
  t.fields = {{4, once ? 1 : 0}, {7, 1}, {8, 2}, {10, 6}, {14, 1}, {15, takeMode}, {16, 1}};
  t.inherit.assign(13, 0);
  t.cellX = static_cast<int16_t>(column);
  t.cellY = static_cast<int16_t>(row);
  for (const CondFields& cond : conds) t.conds.push_back(CondBody(986, cond));
  return TypeBody('i', 986, t);
}

// Items coming and going on a map taller than the view: the hero falls from the top through a column
// of coins (taken as it passes, the view following it down) onto items taken on each touch; items
// beside its way are present only while common variable 1, counted up every frame, is below 30 (some
// of them for good, once their conditions held); every tenth of a second the hero summons two rows
// of three coins about itself that last two tenths: those it touches are taken, the others vanish.
inline cBytes ItemsComingAndGoing() {
  constexpr int kColumns = 30, kRows = 40;
  const cBytes counting = Flow(kAlways, {Code("C1 = C1 + 1")});
  cCmdBytes summon = Command(15, {}, 1);
  // 3 in a row (S1), 2 rows (S13 + 1), a half block apart (S26), lasting (S41) two tenths (S42), of
  // entry 1 (S59) of the stage's palette (S58).
  summon.shot = SettingsBody(EdShotSpec(), 986, {{1, 3}, {13, 1}, {26, 1}, {41, 1}, {42, 2}, {58, 1}, {59, 1}});
  const cBytes summoning = Flow(kAlways, {CmdBody(986, summon), Wait(1)});
  cStageBytes s = FloorStage(kColumns, kRows, {counting, summoning});
  s.charas[0] = Chara(0, 1, 1, {counting, summoning});
  const CondFields early = VariableBelow(1, 1, 30);
  for (int row = 3; row < kRows - 3; ++row) s.items.push_back(ItemAt(1, row, 0));
  s.items.push_back(ItemAt(1, kRows - 3, 0, {early}));
  s.items.push_back(ItemAt(1, kRows - 2, 1));
  s.items.push_back(ItemAt(2, kRows - 2, 1, {early}));
  for (int row = 2; row < kRows - 1; row += 3) {
    s.items.push_back(ItemAt(4, row, 0, {early}));
    s.items.push_back(ItemAt(5, row, 1, {early}, true));
    s.items.push_back(ItemAt(12, row, 0));
  }
  return StageOf(s);
}

// Play frame at which the boss summons: its flow waits one tenth of a second (frames 1 to 6) first.
constexpr int kSummonFrame = 7;

// "キャラ召喚" of `minions` minions at once: 8 in a row, `minions` / 8 times over, above the summoner.
inline cBytes SummonMinions(int minions) {
  cCmdBytes summon = Command(stage_builders::kCmdSummonChara, {0}, 1);
  // 8 in a row (S1), S13 + 1 rows at the same place, upward (S5 = 6), one half block each (S26), of
  // entry 1 (S59) of the stage's palette (S58).
  summon.shot = SettingsBody(EdShotSpec(), 986, {{1, 8}, {5, 6}, {13, minions / 8 - 1}, {26, 1}, {58, 1}, {59, 1}});
  return CmdBody(986, summon);
}

// A stage of 30 x 12 cells whose palette's character 1 is a minion acting wherever it is, with one
// flow of `minionCmds`.
inline cStageBytes MinionStage(const cByteList& minionCmds) {
  cStageBytes s = FloorStage(30, 12);
  s.palCharas[1] = Chara(1, 0, 0, {Flow(kAlways, minionCmds)}, {{kFieldActivityRange, kEverywhere}});
  return s;
}

// A boss beside the hero whose flow waits a tenth of a second, then summons `minions` minions at
// once, then waits for good.
inline cBytes SummoningBoss(int minions, const cByteList& minionCmds) {
  cStageBytes s = MinionStage(minionCmds);
  const cBytes bossFlow = Flow(kAlways, {Wait(1), SummonMinions(minions), Wait(30000)});
  s.charas.push_back(Chara(1, 15, 6, {bossFlow}, {{kFieldActivityRange, kEverywhere}}));
  return StageOf(s);
}

// `bosses` bosses side by side, each summoning `minionsEach` minions at once in the first play frame,
// then waiting for good.
inline cBytes SummoningBosses(int bosses, int minionsEach, const cByteList& minionCmds) {
  cStageBytes s = MinionStage(minionCmds);
  const cBytes bossFlow = Flow(kAlways, {SummonMinions(minionsEach), Wait(30000)});
  for (int i = 0; i < bosses; ++i)
    s.charas.push_back(Chara(1, static_cast<int16_t>(11 + 2 * i), 6, {bossFlow}, {{kFieldActivityRange, kEverywhere}}));
  return StageOf(s);
}

// A minion's flow of `commands` commands: it adds 1 to common variable 2, then waits a tenth of a
// second with each further command, so that it runs once in a play of under a minute.
inline cByteList MinionOfPlainCommands(int commands) {
  cByteList cmds = {Code("C2 = C2 + 1")};
  for (int i = 1; i < commands; ++i) cmds.push_back(Wait(1));
  return cmds;
}

// A minion's patrol: it adds 1 to common variable 2, then "ループ" `laps` over two waits of a tenth of a
// second, a designer's "for ever", written out as some two thousand commands.
inline cByteList PatrollingMinion(int laps) { return {Code("C2 = C2 + 1"), Repeat(laps, 2), Wait(1), Wait(1)}; }

// A minion that counts each lap of its patrol: "ループ" `laps` over two waits of a tenth of a second
// and a code text adding 1 to common variable 2 (3 x `laps` commands written out).
inline cByteList LapCountingMinion(int laps) { return {Repeat(laps, 3), Wait(1), Wait(1), Code("C2 = C2 + 1")}; }

// --- Counts: summons and "消滅" that store what they changed ---

constexpr int kCmdSummonBlock = 13;
constexpr int kCmdVanish = 24;  // "消滅"

// Summon settings: `inRow` in a row upward, 32 dots apart (each in a cell of its own), of entry 1 of
// the stage's palette.
inline cBytes SummonUpward(int kind, int inRow) {
  cCmdBytes summon = Command(kind, {1}, 1);  // P0: store the count
  summon.shot = SettingsBody(EdShotSpec(), 986, {{1, inRow}, {3, 2}, {5, 6}, {58, 1}, {59, 1}});
  return CmdBody(986, summon);
}

// A map of 3000 x 2500 cells with `blocks` blocks: the floor along the bottom row and rows of
// ground above it from the right. In play frame 1 the hero's flow summons blocks upward three
// times, each storing the difference of the map's active blocks in common variables 1 to 3: one
// block into an empty cell, then a row of three around it (two new), then the first again (its cell
// already holds one).
inline cBytes BlockSummonsOnALargeMap(int blocks) {
  constexpr int kColumns = 3000, kRows = 2500;
  const cByteList flow = {
      Code("fA = -1"), SummonUpward(kCmdSummonBlock, 1), Code("C1 = fA"), SummonUpward(kCmdSummonBlock, 3),
      Code("C2 = fA"), SummonUpward(kCmdSummonBlock, 1), Code("C3 = fA"), Wait(30000)};
  cStageBytes s = FloorStage(kColumns, kRows, {Flow(kAlways, flow)});
  for (int i = kColumns; i < blocks; ++i) {
    const int above = i - kColumns;
    const int row = kRows - 2 - above / (kColumns - kFreeColumns);
    s.blocks.push_back(Brick(kColumns - 1 - above % (kColumns - kFreeColumns), row));
  }
  return StageOf(s);
}

// `count` enemies acting wherever they are, one a cell in every second row, each of whose flows in
// play frame 1 summons one minion (of no flows) storing the living characters it added, into
// common variable 2, then makes its descendants vanish counting those that went, into common
// variable 3.
inline cBytes CrowdCountingTheLiving(int count) {
  constexpr int kColumns = 400, kRows = 40;
  cStageBytes s = FloorStage(kColumns, kRows);
  const cBytes flow = Flow(kAlways, {SummonUpward(stage_builders::kCmdSummonChara, 1), Code("C2 = C2 + fA"),
                                     Cmd(kCmdVanish, {2, 0, 0, 1}, 1), Code("C3 = C3 + fA"), Wait(30000)});
  const int width = kColumns - kFreeColumns;
  for (int i = 0; i < count; ++i)
    s.charas.push_back(Chara(1, static_cast<int16_t>(kFreeColumns + i % width),
                             static_cast<int16_t>(1 + 2 * (i / width)), {flow}, {{kFieldActivityRange, kEverywhere}}));
  return StageOf(s);
}

}  // namespace designed_stages
