// Hostile stages: stage files that a downloaded game could bring, each one change away from a small
// valid stage (a hero on a floor), played whole by qc4 --test-play, headless, as its own process. A
// stage must never crash the game, hang it or make it eat memory: every run must end by itself at its
// frame limit (or with the game's own refusal of the stage), without a sanitizer report, within a
// time and a memory bound that the test enforces by killing the run, so that a regression fails the
// case instead of holding the test.
//
// Two tables: the stages that once crashed, hung or grew without bound (a flow starting itself, at
// set-up or every frame, flows in play restarting branching runs every frame, a game wait of the
// least count, repeats past every bound, a code text of 10^5 terms, endless summons, every command
// kind at its extremes, a message of 64 KB on one line, messages both wide and long without end),
// and a representative few of those that always held.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/stage_builders.h"
#include "app/stage_runs.h"
#include "data/cond_bytes.h"
#include "data/flow_bytes.h"
#include "data/settings_bytes.h"
#include "data/stage_bytes.h"
#include "test_support/program_run.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;

// A namespace of this file's own: its test program compiles several test files as one.
namespace hostile_stages_test {
namespace {

using namespace stage_builders;
using namespace stage_runs;

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// --- The stages ---

// "フローの操作" "開始" of "このフロー" while common variable `var` is below `bound`: its condition list
// (its two bytes, used and every condition must hold, then its one condition).
cBytes StartThisFlowWhileBelow(int16_t var, int32_t bound) {
  CondFields below;
  below.kind = 1;  // a common variable
  below.varIndex = var;
  below.op = 5;  // less than
  below.operand = bound;
  cByteBuilder list;
  list.I32(2).U8(1).U8(0).I32(0).I32(1).Bytes(CondBody(986, below));
  cCmdBytes c = Command(16, {0, 0, 0, 0, 0}, 1);
  c.condList = list.Get();
  return CmdBody(986, c);
}

// A summon (13 blocks, 14 characters, 15 items) of entry 1 of the stage's palette, 127 in a row and
// 128 rows of them, `offsetX` dots off the summoner.
cBytes EndlessSummon(int kind, int16_t offsetX = 0) {
  cCmdBytes c = Command(kind, kind == 15 ? std::vector<int32_t>{} : std::vector<int32_t>{0}, 1);
  c.shot = SettingsBody(EdShotSpec(), 986, {{1, 127}, {13, 127}, {14, offsetX}, {26, 1}, {58, 1}, {59, 1}});
  return CmdBody(986, c);
}

// A toggling block summon ("ブロック召喚" of mode 2, refused on the hero) of entry 1 of the stage's
// palette: 127 blocks of a cell each in a column and 128 columns a cell apart, each cell its own,
// (`offsetX`, `offsetY`) dots off the summoner.
cBytes BlockToggles(int16_t offsetX, int16_t offsetY) {
  cCmdBytes c = Command(13, {0}, 1);
  c.shot = SettingsBody(
      EdShotSpec(), 986,
      {{1, 127}, {13, 127}, {14, offsetX}, {15, 32}, {16, offsetY}, {26, 2}, {58, 1}, {59, 1}, {60, 2}, {61, 1}});
  return CmdBody(986, c);
}

cBytes StageFromTestData(const std::string& name) {
  std::ifstream in(fs::path(QC4_TESTDATA_DIR) / "hostile" / name, std::ios::binary);
  return cBytes(std::istreambuf_iterator<char>(in), {});
}

// Every parameter of a command of that kind (with its parameter count) at one value.
cBytes AllParamsAt(int kind, int count, int32_t value, int runOn = 1) {
  return Cmd(kind, std::vector<int32_t>(static_cast<size_t>(count), value), runOn);
}

// --- The runs ---

// How a run must end.
enum class eEnd {
  kFrameLimit,        // played until the frame limit ended it: its last frame was a play frame
  kFrameLimitInWait,  // the frame limit ended it, maybe during one of the stage's game waits
  kRefused,           // the game refused the stage with its message (`message`) and ended the run
};

struct cHostileCase {
  const char* name;
  cBytes (*stage)();
  eEnd end;
  std::u8string message = {};      // a message the run shows (UTF-8, as qc4 writes it), or empty
  int32_t commonVar1 = kAnyValue;  // common variable 1 in the play's last frame, when the stage sets it
  bool objectsLevelOff = false;    // the stage summons without end: its characters, shots and items stop growing
  // Tighter limits of the run than every case's (0: those), for stages whose fault was a slow frame or
  // a memory peak below them.
  int processorSeconds = 0;
  long memoryMb = 0;
  // The stage's memory ledger of the run, when smaller than every case's (0: that one), for stages
  // that fill it: a stage holding objects of a few hundred bytes fills a smaller one sooner.
  int stageMemoryMb = 0;
};

// GoogleTest names a failed case by its name.
void PrintTo(const cHostileCase& c, std::ostream* os) { *os << c.name; }

// Frames of a run: the stage's intro, its set-up and about 30 frames of play.
constexpr int kFrames = 40;

class HostileStageTest : public testing::TestWithParam<cHostileCase> {
 protected:
  // One demo game for the suite's cases, which run one after another.
  static fs::path Game() {
    const fs::path game = TestTempDir() / "hostile_game";
    if (!fs::exists(game / "data" / "System.dat")) { EXPECT_TRUE(MakeDemoGame(game)) << "qc4-make-demo failed"; }
    return game;
  }
};

int64_t ObjectCount(const std::string& line) {
  return TraceValue(line, "chars") + TraceValue(line, "shots") + TraceValue(line, "items");
}

// What the run did wrong, one line each; empty when it ended cleanly as the case expects.
std::string Faults(const cHostileCase& c, const cRunResult& run, const std::vector<std::string>& trace,
                   const cRunLimits& limits) {
  std::string faults = RunFaults(run, limits);
  if (Killed(run)) return faults;
  auto fault = [&](bool bad, const std::string& what) {
    if (bad) faults += what + "\n";
  };
  fault(c.end != eEnd::kRefused && run.output.find("qc4: stage not finished after") == std::string::npos,
        "the frame limit did not end the play");
  // Any end of the run says "not finished": only the play's last frame tells the frame limit from an
  // early close.
  fault(c.end == eEnd::kFrameLimit && (trace.empty() || TraceValue(trace.back(), "frame") != kFrames),
        "the play ended before the frame limit, after frame " +
            std::to_string(trace.empty() ? 0 : TraceValue(trace.back(), "frame")));
  fault(!c.message.empty() && run.output.find(U8(c.message.c_str())) == std::string::npos,
        "the message " + U8(c.message.c_str()) + " not shown");
  if (c.commonVar1 != kAnyValue) {
    const int64_t value = trace.empty() ? kAnyValue : TraceValue(trace.back(), "vars", 1);
    fault(value != c.commonVar1,
          "common variable 1 is " + std::to_string(value) + ", not " + std::to_string(c.commonVar1));
  }
  if (c.objectsLevelOff) {
    // Past a bound, summons do nothing: the last third of the play holds no more objects than the
    // frame before it.
    const size_t from = trace.size() * 2 / 3;
    fault(trace.size() < 3 || ObjectCount(trace.back()) > ObjectCount(trace[from]),
          "the objects grow without bound: " + std::to_string(trace.empty() ? 0 : ObjectCount(trace.back())) +
              " in the last frame, " + std::to_string(trace.size() < 3 ? 0 : ObjectCount(trace[from])) +
              " at play frame " + std::to_string(from + 1));
  }
  return faults;
}

// The stages fill the stage's memory ledger: a small one, so that the sanitizers' runs stay small and
// a stage of tens of thousands of characters stays within the run's time.
cRunLimits HostileLimits(const cHostileCase& c) {
  cRunLimits limits;
  limits.stageMemoryMb = c.stageMemoryMb > 0 ? c.stageMemoryMb : 64;
  if (c.processorSeconds > 0) limits.processorTime = std::chrono::seconds(c.processorSeconds);
  if (c.memoryMb > 0) limits.memoryKb = c.memoryMb * 1024;
  return limits;
}

TEST_P(HostileStageTest, EndsCleanly) {
  const cHostileCase& c = GetParam();
  const fs::path game = Game();
  const std::string file = std::string("hostile_") + c.name + ".stg4";
  WriteBytes(game / "data" / "stg4" / (file + "_000"), c.stage());
  const fs::path tracePath = TestTempDir() / (std::string(c.name) + ".trace");
  const cRunLimits limits = HostileLimits(c);
  const cRunResult run =
      RunBounded(TestPlayArgs(game, file, kFrames, tracePath), TestTempDir() / (std::string(c.name) + ".out"), limits);
  const std::string faults = Faults(c, run, Lines(readFile(tracePath)), limits);
  EXPECT_TRUE(faults.empty()) << faults << "qc4's output:\n" << OutputShown(run.output);
}

std::string CaseName(const testing::TestParamInfo<cHostileCase>& info) { return info.param.name; }

// --- The stages that once crashed, hung or grew without bound ---

const cHostileCase kOnceFaultyCases[] = {
    // A before-stage-start flow whose one command starts "このフロー" again: the runs nest until their
    // work (each nested run weighing its level on the stack) reaches the set-up's bound, the start
    // there is cut, the stage plays.
    {"FlowStartingItself", [] { return HeroFlows({Flow(kBeforeStageStart, {FlowOp(0, 0)})}); }, eEnd::kFrameLimit},
    // A flow of 8191 code texts of some 2000 bytes that starts itself: each nested run's work weighs
    // its texts by their length, so that the runs stop as soon in time as runs of plain commands.
    {"CodeFlowStartingItself",
     [] {
       const std::string code = "C2 = 1" + Repeated(" + 1", 500);
       return HeroFlows({Flow(kBeforeStageStart, {Cmd(39, {8191, 1}), Code(code), FlowOp(0, 0)})});
     },
     eEnd::kFrameLimit},
    // Three such flows, each starting "このフロー以外全て": the starts are cut, the stage plays.
    {"ThreeFlowsStartingAllOthers",
     [] {
       const cBytes flow = Flow(kBeforeStageStart, {FlowOp(0, 1)});
       return HeroFlows({flow, flow, flow});
     },
     eEnd::kFrameLimit},
    // A before-stage-start flow adding 1 to common variable 1 and starting itself again while it is
    // below 10000: it runs ten thousand times at set-up, each run inside the one before, none cut.
    {"FlowStartingItselfTenThousandTimes",
     [] {
       return HeroFlows({Flow(kBeforeStageStart, {Code("C1 = C1 + 1"), StartThisFlowWhileBelow(1, 10000)})});
     },
     eEnd::kFrameLimit,
     {},
     10000},
    // Three before-stage-start flows of id 1, each starting the flows of id 1, started again by 200
    // always-running flows every frame: each start branches into runs nested in runs, each looking
    // through the hero's 203 flows, which the frame's bound on their work cuts for all of the frame's
    // starts together, so that frames stay short.
    {"PlayFlowsRestartingBranchingRuns",
     [] {
       cByteList flows(3, Flow(kBeforeStageStart, {FlowOp(0, 2, 1)}, 1));
       for (int i = 0; i < 200; ++i) flows.push_back(Flow(kAlways, {FlowOp(0, 2, 1)}));
       return HeroFlows(flows);
     },
     eEnd::kFrameLimit},
    // An always-running flow starting, every frame, a before-stage-start flow that starts itself
    // without end: each frame's runs nest until their work reaches the frame's bound, and the frame
    // ends.
    {"PlayFlowStartingASelfStartingFlowEveryFrame",
     [] {
       return HeroFlows({Flow(kAlways, {FlowOp(0, 2, 1)}), Flow(kBeforeStageStart, {FlowOp(0, 0)}, 1)});
     },
     eEnd::kFrameLimit},
    // "ゲームウエイト" of INT_MIN tenths: a count of 0 or less ends the wait on its first frame.
    {"GameWaitOfIntMin", [] { return HeroFlows({Flow(kAlways, {Cmd(18, {INT_MIN})})}); }, eEnd::kFrameLimitInWait},
    // 200 flows of [ループ 8192 x 1, one command], each command of its own, expand past the stage's
    // bound on commands: set-up refuses the stage with its message.
    {"RepeatsPastTheStagesBound",
     [] {
       cByteList flows;
       for (int i = 0; i < 200; ++i)
         flows.push_back(Flow(kAlways, {Cmd(39, {8192, 1}), Wait(static_cast<int16_t>(i))}));
       return HeroFlows(flows);
     },
     eEnd::kRefused, u8"メモリ不足により、ステージの初期設定に失敗しました！"},
    // 4000 flows of the same [ループ 8192 x 1, one command]: written out once, and each flow's command
    // states made as it reaches them, a command a frame, until the stage's memory (16 MB) has no
    // room for more: those flows end there, and the stage plays on.
    {"SharedRepeatsReachedPastTheStagesMemory",
     [] {
       const cBytes flow = Flow(kAlways, {Cmd(39, {8192, 1}), Cmd(1)});
       return HeroFlows(cByteList(4000, flow));
     },
     eEnd::kFrameLimit,
     {},
     kAnyValue,
     false,
     0,
     0,
     16},
    // "C1 = 1 + 1 + ... + 1" of 10^5 terms in set-up: evaluated at once, C1 is 100000, the stage plays.
    {"CodeTextOf100000Terms",
     [] { return HeroFlows({Flow(kBeforeStageStart, {Code("C1 = 1" + Repeated(" + 1", 99999))})}); },
     eEnd::kFrameLimit,
     {},
     100000},
    // An always-running flow summoning 127 x 128 items and as many blocks every frame: once the
    // stage's memory is full a summon does nothing. The items that land inside the stage, some 6,000 a
    // frame, fill a ledger of 24 MB within the first third of the play.
    {"EndlessItemSummons",
     [] {
       return HeroFlows({Flow(kAlways, {EndlessSummon(15), EndlessSummon(13), Cmd(1)})});
     },
     eEnd::kFrameLimit,
     {},
     kAnyValue,
     true,
     0,
     0,
     24},
    // The same with characters, which leave the active area and vanish: frames stay short.
    {"EndlessCharacterSummons",
     [] {
       return HeroFlows({Flow(kAlways, {EndlessSummon(14), Cmd(1)})});
     },
     eEnd::kFrameLimit,
     {},
     kAnyValue,
     true},
    // The same with shots, which fly off and go: the stage's memory bounds what stays.
    {"EndlessShotSummons",
     [] {
       return HeroFlows({Flow(kAlways, {EndlessSummon(11), Cmd(1)})});
     },
     eEnd::kFrameLimit},
    // An always-running flow toggling eight patterns of 127 x 128 blocks side by side every frame, in
    // seven bands one above the other, a band a frame: 130,000 cells a frame, some 900,000 in all (as
    // many as the stage's memory takes), each toggled once in the scene and listed then. Every toggle
    // asks whether its cell is listed: a walk over the list took 10^10 steps and more a frame.
    {"BlockTogglesOverTheirList",
     [] {
       cByteList toggles;
       for (int band = -3; band <= 3; ++band) {
         for (int column = 0; column < 8; ++column)
           toggles.push_back(
               BlockToggles(static_cast<int16_t>(column * 128 * 32), static_cast<int16_t>(band * 127 * 32)));
         toggles.push_back(Cmd(1));
       }
       // A map of 1040 x 900 cells, the hero in the middle rows on a block of its own.
       cStageBytes s = HeroStage({});
       s.header = {{1, 1040}, {4, 900}, {22, 1}};
       s.charas[0] = Chara(0, 1, 450, {Flow(kAlways, toggles)});
       s.blocks = {PlacedBlock(1, 451)};
       return StageOf(s);
     },
     eEnd::kFrameLimit},
    // The same 8191 times a frame, the summons written out by a repeat: nearly all of the items land
    // outside the stage and vanish at once, so that the stage's memory never fills; the bound on
    // objects made in a frame keeps frames short.
    {"ItemSummonsVanishingAtOnce",
     [] {
       return HeroFlows({Flow(kAlways, {Cmd(39, {8191, 1}), EndlessSummon(15), Cmd(1)})});
     },
     eEnd::kFrameLimit},
    // Likewise with characters.
    {"CharacterSummonsVanishingAtOnce",
     [] {
       return HeroFlows({Flow(kAlways, {Cmd(39, {8191, 1}), EndlessSummon(14), Cmd(1)})});
     },
     eEnd::kFrameLimit},
    // Characters summoned far outside the stage, every one of whose flows repeats a command 8191
    // times: the type holds two commands, yet each summoned character writes out its repeats before it
    // vanishes, so a frame's summons are bounded by the commands they write out.
    {"SummonsWritingOutRepeatsVanishingAtOnce",
     [] {
       cStageBytes s = HeroStage({Flow(kAlways, {EndlessSummon(14, 10000), Cmd(1)})});
       s.palCharas[1] = Chara(1, 0, 0, {Flow(kAlways, {Cmd(39, {8191, 1}), Cmd(1)})});
       return StageOf(s);
     },
     eEnd::kFrameLimit},
    // Ten thousand shots fired and erased ("消去" of the hero's own shots) four times a frame: the
    // erase takes one pass over the shots, not one for each shot erased.
    {"TenThousandShotsErasedFourTimesAFrame",
     [] {
       return HeroFlows({Flow(kAlways, {Cmd(39, {4, 2}), EndlessSummon(11), Cmd(24, {3, 0, 0, 0}, 1), Cmd(1)})});
     },
     eEnd::kFrameLimit},
    // The same with a type whose flow writes out a quarter million commands, as many as the stage
    // holds: a frame's repeats written out are bounded, not only the objects made after them.
    {"SummonsWritingOutTheStagesBoundVanishingAtOnce",
     [] {
       cStageBytes s = HeroStage({Flow(kAlways, {EndlessSummon(14, 10000), Cmd(1)})});
       s.palCharas[1] = Chara(1, 0, 0, {Flow(kAlways, {Cmd(39, {65535, 4}), Cmd(1), Cmd(1), Cmd(1), Cmd(1)})});
       return StageOf(s);
     },
     eEnd::kFrameLimit},
    // A message of 64 KB on one line, shown by an always-running flow: its window is cut at the largest
    // surface instead of the game closing silently after its first play frame.
    {"MessageOf64KBOnOneLine",
     [] {
       cCmdBytes message = Command(19, std::vector<int32_t>(21, 0), 1);
       message.params[7] = 1;
       message.text = Repeated("W", 65536);
       return HeroFlows({Flow(kAlways, {CmdBody(986, message)})});
     },
     eEnd::kFrameLimit},
    // A message of 2048 lines of 2048 letters every frame, which neither waits nor closes by
    // itself: each window is cut at the largest surface's pixels, not made a gigabyte large, and
    // past the stage's memory a message does nothing.
    {"MessagesWideAndLong",
     [] {
       cCmdBytes message = Command(19, std::vector<int32_t>(21, 0), 1);
       message.params[7] = 1;
       message.text = Repeated(Repeated("W", 2048) + "\n", 2048);
       const cBytes show = CmdBody(986, message);
       return HeroFlows({Flow(kAlways, {show})});
     },
     eEnd::kFrameLimit},
    // Three flows of 8191 messages each that neither wait nor close by themselves: the windows gather
    // by ten thousands, each message would look through them all, so the frame's message commands are
    // bounded by the windows they look through.
    {"MessagesAmongTenThousandWindows",
     [] {
       cCmdBytes message = Command(19, std::vector<int32_t>(21, 0), 1);
       message.params[7] = 1;
       message.text = "W";
       const cBytes show = CmdBody(986, message);
       return HeroFlows(cByteList(3, Flow(kAlways, {Cmd(39, {8191, 1}), show})));
     },
     eEnd::kFrameLimit},
    // 256 refreshed messages of 62 lines of 37 codes of common variable 1, shown while it is 0: the
    // windows made fill the stage's memory. Common variable 1 then becomes -999999 and each window
    // would grow sevenfold on its next refresh, to gigabytes: the windows are charged as they are,
    // those that would grow past the stage's memory keep their size.
    {"RefreshedMessagesGrowingPastTheBound",
     [] {
       const cBytes show = RefreshedMessage(Repeated(Repeated("#C1", 37) + "\n", 62));
       return HeroFlows({Flow(kAlways, {Repeat(256, 1), show, Code("C1 = -999999"), Wait(30000)})});
     },
     eEnd::kFrameLimit,
     {},
     -999999,
     false,
     0,
     1200},
    // 400 refreshed messages a frame, over ten thousand windows, the value they show
    // changing between one digit and ten every frame: each window's surface is made again every
    // frame, found in its place at once, and a frame renders only so many windows again.
    {"TenThousandRefreshedWindowsResizedEveryFrame",
     [] {
       return HeroFlows({Flow(kAlways, {Code("C1 = 1000000009 - C1"), Repeat(400, 1), RefreshedMessage("hello #C1")})});
     },
     eEnd::kFrameLimit,
     {},
     kAnyValue,
     false,
     45,
     1200},
    // 400 refreshed messages "hello #C1" a frame, over ten thousand windows, and C1 one more every
    // frame from 70: when it reaches 100, every window grows at once. A window's surface is made and
    // given back at once, the windows' charges are kept as they change, and the frame renders
    // and makes again only so many windows, the others following in the frames after it.
    {"TenThousandRefreshedWindowsGrowingAtOnce",
     [] {
       return HeroFlows({Flow(kBeforeStageStart, {Code("C1 = 70")}),
                         Flow(kAlways, {Repeat(400, 1), RefreshedMessage("hello #C1"), Code("C1 = C1 + 1")})});
     },
     eEnd::kFrameLimit,
     {},
     kAnyValue,
     false,
     45,
     1200},
    // 58 refreshed windows of a million pixels each, their text changing every frame: a frame renders
    // only so many pixels of them again, the others keep their picture until a later frame.
    {"LargeRefreshedWindowsChangingEveryFrame",
     [] {
       const cBytes show = RefreshedMessage(Repeated("#C1" + Repeated("W", 131) + "\n", 67));
       return HeroFlows({Flow(kAlways, {Repeat(58, 1), show, Wait(30000)}), Flow(kAlways, {Code("C1 = C1 + 1")})});
     },
     eEnd::kFrameLimit,
     {},
     kAnyValue,
     false,
     30,
     1200},
    // 8191 changes of the hero's view range a frame: each asks for the view mask, a surface of millions
    // of dots, which the frame's drawing builds once.
    {"ViewRangeChangedThousandsOfTimesAFrame",
     [] {
       return HeroFlows({Flow(kAlways, {Cmd(39, {8191, 1}), Code("my.sight = 40")})});
     },
     eEnd::kFrameLimit},
    // 1500 numbered messages a frame, each of 32 KB of text measured again each time it is shown: a
    // frame's message commands are bounded by the text they measure too.
    {"LongNumberedMessagesThousandsOfTimesAFrame",
     [] {
       cCmdBytes message = Command(19, std::vector<int32_t>(21, 0), 1);
       message.params[7] = 1;
       message.params[12] = 1;  // numbered
       message.params[13] = 5;
       message.text = Repeated("W", 32768);
       return HeroFlows({Flow(kAlways, {Cmd(39, {1500, 1}), CmdBody(986, message)})});
     },
     eEnd::kFrameLimit},
    // Block summons on a map of 262,144 cells, 8191 a frame: each counts the map's active blocks,
    // which are kept counted, so that no summon looks through the map's cells.
    {"BlockSummonsOnAQuarterMillionCells",
     [] {
       cStageBytes s = HeroStage({Flow(kAlways, {Cmd(39, {8191, 1}), EndlessSummon(13)})});
       s.header[1] = 512;
       s.header[4] = 512;
       return StageOf(s);
     },
     eEnd::kFrameLimit},
    // One always-running flow per command kind 0 to 31, every parameter at its type's extreme: the
    // frame limit ends the run, also when it comes in one of the stage's game waits.
    {"EveryKindAtItsExtreme", [] { return StageFromTestData("every_kind_extreme.stg4_000"); }, eEnd::kFrameLimitInWait},
};
INSTANTIATE_TEST_SUITE_P(OnceFaulty, HostileStageTest, testing::ValuesIn(kOnceFaultyCases), CaseName);

// --- Stages that always held: each plays to its frame limit, showing the game's message where one is named ---

const cHostileCase kHeldCases[] = {
    // Groups nested 10^6 deep: every level is evaluated, on the heap.
    {"GroupsNestedAMillionDeep",
     [] {
       return HeroFlows(
           {Flow(kBeforeStageStart, {Code("C1 = " + Repeated("(", 1000000) + "7" + Repeated(")", 1000000))})});
     },
     eEnd::kFrameLimit},
    // Division and remainder by zero: the game's message, every frame.
    {"DivisionAndRemainderByZero",
     [] {
       return HeroFlows({Flow(kAlways, {Code("C1 = 1 / 0"), Code("C2 = 5 % 0")})});
     },
     eEnd::kFrameLimit, u8"0除算が行われました！(C2 = 5 % 0)"},
    // INT_MIN / -1 and INT_MIN % -1, sums and products past int32.
    {"IntMinByMinusOne",
     [] {
       return HeroFlows({Flow(kAlways, {Code("C1 = -2147483648 / -1"), Code("C2 = -2147483648 % -1"),
                                        Code("C3 = 2147483647 + 1 - -2147483648 * 65536"),
                                        Code("C4 = 0 - 2147483647 - 2 * 1073741824")})});
     },
     eEnd::kFrameLimit},
    // A map of 32768 x 32768 cells: the row index shifted by 16 makes a block table beyond what set-up
    // builds; set-up refuses the stage with its message.
    {"MapOfHugeRowStride",
     [] {
       cStageBytes s = HeroStage({});
       s.header[1] = 32768;
       s.header[4] = 32768;
       return StageOf(s);
     },
     eEnd::kRefused, u8"メモリ不足により、ステージの初期設定に失敗しました！"},
    // Names no table holds: an object prefix, a function, words, and command kinds outside the table.
    {"UnknownNames",
     [] {
       return HeroFlows({Flow(kAlways, {Code("foo.hp = 1"), Code("C1 = what(1) + nothing"), Code("C2 = my.nothing"),
                                        Code("C3 = tg9.hp"), Cmd(127, {INT_MAX}, 1), Cmd(-128, {INT_MIN}, 1)})});
     },
     eEnd::kFrameLimit, u8"オブジェクト \"foo.\" が認識できません！"},
    // Groups and calls without their ")".
    {"UnterminatedGroups",
     [] {
       return HeroFlows({Flow(kAlways, {Code("C1 = (1 + (2"), Code("C2 = rand(1, (2"), Code("C3 = rand(")})});
     },
     eEnd::kFrameLimit, u8"\")\"が見つかりません！"},
    // Code texts of 64 KB: one word, spaces, words.
    {"CodeTextsOf64KB",
     [] {
       return HeroFlows({Flow(kAlways, {Code("C1 = " + Repeated("9", 65536)), Code(Repeated(" ", 65536)),
                                        Code(Repeated("C1 ", 65536 / 3))})});
     },
     eEnd::kFrameLimit},
    // Shift-JIS lead bytes at the end of code and message texts.
    {"ShiftJisLeadByteAtTheEnd",
     [] {
       cCmdBytes message = Command(19, std::vector<int32_t>(21, 0), 1);
       message.params[7] = 1;
       message.text = "abc\x82";
       return HeroFlows({Flow(kAlways, {Code("C1 = 1\x82"), Code("\x9f"), Code("my.\x82"), CmdBody(986, message)})});
     },
     eEnd::kFrameLimit},
    // Pictures: every parameter of "ピクチャーの表示" at INT_MAX and at INT_MIN, and a picture number
    // set past the database through "アレンジ".
    {"PictureIndexesOutOfRange",
     [] {
       return HeroFlows({Flow(kAlways, {AllParamsAt(32, 16, INT_MAX), AllParamsAt(32, 16, INT_MIN), Code("C1 = 999999"),
                                        Cmd(38, {32, 0, 0, 0, 1}, 1), AllParamsAt(32, 16, 1)})});
     },
     eEnd::kFrameLimit},
    // Sounds and music: numbers past the databases, volumes and options at the extremes.
    {"SoundIndexesOutOfRange",
     [] {
       cCmdBytes sound = Command(35, {INT_MAX}, 1);
       sound.sound = INT16_MAX;
       return HeroFlows({Flow(kAlways, {CmdBody(986, sound), AllParamsAt(35, 1, INT_MIN), AllParamsAt(36, 2, INT_MAX),
                                        AllParamsAt(36, 2, INT_MIN), Code("C1 = 999999"), Cmd(38, {35, 0, 0, 0, 1}, 1),
                                        Cmd(35, {1}, 1)})});
     },
     eEnd::kFrameLimit},
    // Variables: common, stage and character variable numbers past their vectors, in code and in
    // "ステータスの操作".
    {"VariableIndexesOutOfRange",
     [] {
       return HeroFlows({Flow(kAlways, {Code("C2147483647 = 1"), Code("S99999 = C-5"), Code("C1 = S4294967296"),
                                        AllParamsAt(22, 25, INT_MAX), AllParamsAt(22, 25, INT_MIN)})});
     },
     eEnd::kFrameLimit},
    // Flows: ids, operations and target slots out of range in "フローの操作".
    {"FlowIndexesOutOfRange",
     [] {
       return HeroFlows({Flow(kAlways,
                              {FlowOp(0, 2, 127, 0), FlowOp(1, 2, 1, 4), AllParamsAt(16, 5, INT_MAX),
                               AllParamsAt(16, 5, INT_MIN), FlowOp(4, 2, -1, 0)},
                              1)});
     },
     eEnd::kFrameLimit},
    // Characters placed at the far corners of the cell range, and the hero moved past the map.
    {"CharactersFarOutsideTheMap",
     [] {
       cStageBytes s = HeroStage({Flow(kAlways, {Code("my.x_abs = 999999"), Code("my.y_rel = -999999")})});
       for (int16_t x : {int16_t{INT16_MIN}, int16_t{-11}, int16_t{INT16_MAX}})
         for (int16_t y : {int16_t{INT16_MIN}, int16_t{-11}, int16_t{INT16_MAX}}) s.charas.push_back(Chara(1, x, y));
       return StageOf(s);
     },
     eEnd::kFrameLimit},
    // Huge speeds: a straight move at the greatest speed and acceleration, a shot at the greatest
    // speed and speed step, and the automatic scroll at its limits.
    {"HugeSpeeds",
     [] {
       cCmdBytes move = Command(2, {}, 0);
       move.useTime = 100;
       move.move = SettingsBody(EdMoveSpec(), 986, {{2, 1}, {24, INT16_MAX}, {25, INT16_MAX}, {33, 1e300}});
       cCmdBytes shot = Command(11, {}, 1);
       shot.shot = SettingsBody(EdShotSpec(), 986,
                                {{1, 1}, {26, 1}, {32, INT16_MAX}, {33, INT16_MAX}, {34, 1}, {35, INT16_MAX}});
       return HeroFlows(
           {Flow(kAlways, {Code("scrlx = 480"), Code("scrly = -480"), CmdBody(986, shot), CmdBody(986, move)})});
     },
     eEnd::kFrameLimit},
};
INSTANTIATE_TEST_SUITE_P(Held, HostileStageTest, testing::ValuesIn(kHeldCases), CaseName);

}  // namespace
}  // namespace hostile_stages_test
