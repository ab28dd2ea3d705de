// Stage logic as the stage grows: the heavy stage's layout (a 1000 x 100 map, 8 groups, a code flow
// on every character) with 100, 300, 1000 and 3000 characters and as many shots, each at hit-check
// levels 1, 4 and 9 (rows "<count>/level<n>"). The stage is built in code and written as a stage
// file: 80% of the characters walk along the floor, a tenth are block characters flying just above
// it, each with a rider; the more there are, the closer they stand, so that those of different
// groups touch and their bodies meet. After set-up the characters have as many shots in flight as
// there are characters, fired around the view as in the heavy stage: slow, harmless, through blocks
// and piercing, a third along the characters' row, where they cross characters of other groups. One
// benchmark iteration is one play frame (the logic and the logic-side drawing). Reported besides:
// the median, mean and 99th percentile of a frame in ms, the median in processor time (which other
// programs on a shared machine do not lengthen), heap allocations per frame, and the characters
// and shots left at the end.
// Targets at level 9: 1000 characters within 1 ms a frame, 3000 within 4 ms; the time grows at most
// as N log N.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "core/log.h"
#include "data/game_data.h"
#include "objects/play_objects.h"
#include "objects/shot.h"
#include "platform/message_box.h"
#include "shell/input_state.h"
#include "stage/install_stage_play.h"
#include "stage/scene_stage.h"
#include "stage/stage_loading.h"

namespace {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

constexpr int kColumns = 1000;
constexpr int kRows = 100;
constexpr int kFloorRow = 98;
constexpr int kGroups = 8;
constexpr int kFrames = 600;

cCharaType Chara(int column, int row, int group) {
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

void WriteStage(const char* path, int count, int level) {
  const int columns = kColumns;
  cStageData stage;
  stage.m_nWidth = columns;
  stage.m_nHeight = kRows;
  stage.m_nHitCheckLevel = level;
  for (int c = 0; c < columns; ++c) {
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
  const int walkers = count * 8 / 10;
  const int blocks = (count - walkers) / 2;
  for (int i = 0; i < walkers; ++i)
    stage.m_aCharas.push_back(Chara(10 + (i * 3) % (columns - 20), kFloorRow, i % kGroups));
  for (int i = 0; i < blocks; ++i) {
    const int column = 20 + (i * 16) % (columns - 40);
    cCharaType block = Chara(column, kFloorRow - 3, i % kGroups);
    block.m_bBlockChara = 1;
    block.m_nMoveMode = 2;  // flying, colliding with blocks
    stage.m_aCharas.push_back(block);
    stage.m_aCharas.push_back(Chara(column, kFloorRow - 4, (i + 1) % kGroups));  // its rider
  }
  stage.SaveFile(path);
}

// As many shots as characters, of the firers' own groups, within the 10 cells beyond the view where
// a computer character's shots stay in flight: a third along the characters' row, the others above
// it. They drift slowly, pass through blocks and pierce, so that they stay in flight for the run.
void FireShots(cStageState& stage, int count) {
  std::vector<cChara*> firers;
  for (cChara& chara : g_CharaList)
    if (!chara.m_Type.m_bBlockChara) firers.push_back(&chara);
  if (firers.empty()) return;
  cEdShot settings;
  settings.m_bThroughBlocks = 1;
  settings.m_nS45 = 1;
  settings.m_nS46 = 1;
  constexpr int kMargin = 10 * 32 - 48;
  const int left = static_cast<int>(stage.m_ScrollX.m_dPosition) - kMargin;
  const int width = 640 + 2 * kMargin;
  const int top = static_cast<int>(stage.m_ScrollY.m_dPosition) - kMargin;
  const int height = 480 + 2 * kMargin;
  const int floorTop = (kFloorRow + 10) * 32;
  constexpr double kSpeed = 0.12;  // dots a frame
  constexpr int kDrift = 80;
  for (int i = 0; i < count; ++i) {
    cChara& firer = *firers[static_cast<size_t>(i * 7) % firers.size()];
    const bool right = i % 2 == 0;
    SHOTLAUNCH launch;
    launch.nX = left + (right ? 0 : kDrift) + (i * 37) % (width - kDrift);
    launch.nY = i % 3 == 0 ? floorTop - (i * 13) % 64 : top + (i * 53) % (floorTop - 64 - top);
    launch.nY = std::min(launch.nY, top + height - 16);
    launch.dVelX = right ? kSpeed : -kSpeed;
    cShot& shot = stage.m_ShotList.emplace_back();
    shot.InitShot(stage.m_nNextShotId++, firer, kCmdKindShot, settings, launch);
    shot.RegisterShotLinks();
    stage.m_aShotGroups.at(static_cast<size_t>(shot.m_nKind)).push_back(&shot);
  }
}

class cScalingStage {
 public:
  cScalingStage(int count, int level) {
    char folder[] = "/tmp/qc4_bench_scaling_XXXXXX";
    m_Dir = mkdtemp(folder);
    m_Old = std::filesystem::current_path();
    std::filesystem::current_path(m_Dir);
    std::filesystem::create_directories("data/stg4");
    SetMessageBoxHandler([](const char*, const char*, unsigned) { return 1; });
    g_PlayObjects.Reset();
    InstallStagePlay();
    g_InputStates.resize(1);
    WriteStage("data\\stg4\\scaling.stg4_000", count, level);
    g_PlayObjects.Reset();
    m_bLoaded = LoadPlayStage("data\\stg4\\scaling.stg4", true, &g_StageData, &g_HeroType) != 0;
    m_lpScene = new cSceneStage;
    m_lpScene->SetupStage(0, 1);
    m_lpScene->m_nPhase = kStagePhasePlay;
    if (m_bLoaded) FireShots(*m_lpScene, count);
  }
  ~cScalingStage() {
    delete m_lpScene;
    g_PlayObjects.Reset();
    SetMessageBoxHandler(nullptr);
    std::filesystem::current_path(m_Old);
    std::filesystem::remove_all(m_Dir);
  }
  cScalingStage(const cScalingStage&) = delete;
  cScalingStage& operator=(const cScalingStage&) = delete;
  cSceneStage& Scene() { return *m_lpScene; }
  bool Loaded() const { return m_bLoaded; }

 private:
  std::filesystem::path m_Dir, m_Old;
  cSceneStage* m_lpScene = nullptr;
  bool m_bLoaded = false;
};

double Median(std::vector<double>& ms) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

void BM_StageScaling(benchmark::State& state, int count, int level) {
  cScalingStage stage(count, level);
  if (!stage.Loaded()) {
    state.SkipWithError("the stage did not load");
    return;
  }
  std::vector<double> frameMs;
  std::vector<double> frameCpuMs;
  frameMs.reserve(kFrames + 16);
  frameCpuMs.reserve(kFrames + 16);
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = ThreadAllocations();
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = ThreadCpuMs();
    stage.Scene().Step();
    frameCpuMs.push_back(ThreadCpuMs() - startCpu);
    frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    allocations += ThreadAllocations() - before;
  }
  const size_t n = frameMs.size();
  double sum = 0;
  for (double m : frameMs) sum += m;
  state.counters["mean_ms"] = n ? sum / static_cast<double>(n) : 0;
  state.counters["median_ms"] = Median(frameMs);
  state.counters["p99_ms"] = n ? frameMs[std::min(n - 1, n * 99 / 100)] : 0;
  state.counters["median_cpu_ms"] = Median(frameCpuMs);
  state.counters["allocs_per_frame"] = n ? static_cast<double>(allocations) / static_cast<double>(n) : 0;
  state.counters["characters"] = static_cast<double>(g_CharaList.size());
  state.counters["shots"] = static_cast<double>(stage.Scene().m_ShotList.size());
}

}  // namespace

int main(int argc, char** argv) {
  for (int count : {100, 300, 1000, 3000})
    for (int level : {1, 4, 9}) {
      const std::string name = std::to_string(count) + "/level" + std::to_string(level);
      benchmark::RegisterBenchmark(name.c_str(), BM_StageScaling, count, level)
          ->Iterations(kFrames)
          ->Unit(benchmark::kMillisecond);
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
