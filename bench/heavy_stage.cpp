// A heavy stage played headless: a 1000 x 100 map at hit-check level 9 with 300 characters over 8
// groups, 60 block characters each carrying a rider, 200 items, and a flow with code on every
// character (the stage is built in code and written as a stage file); after set-up the characters
// have 500 shots in flight, fired by characters of every group around the view: slow,
// through blocks and piercing, so that they cross characters of other groups and stay in flight for
// the whole run. One benchmark iteration is one play frame, so the time per iteration is the logic
// (and the logic-side drawing) of a frame; 3600 frames are played. Reported besides: the mean and
// 99th percentile of a frame in ms, heap allocations per frame, the load and set-up of the stage
// (file read, upgrades, set-up up to its first frame) in ms, the characters and shots left at the
// end and the block table's memory at the end in kB (beside what a table of every cell would take);
// the frames and the load and set-up also in processor time, which other programs on a shared
// machine do not lengthen. Targets: at most 1 ms a frame on one core, no allocation per frame
// outside summons and removals, at most 20 ms to load and set up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "core/log.h"
#include "data/game_data.h"
#include "objects/play_objects.h"
#include "objects/shot.h"
#include "platform/message_box.h"
#include "shell/input_state.h"
#include "stage/install_stage_play.h"
#include "stage/scene_stage.h"
#include "stage/stage_loading.h"

#include "allocation_counter.h"
#include "crowded_stage.h"

namespace {

using crowded_stage::FireShots;
using crowded_stage::ThreadCpuMs;

// 500 shots drifting at most 432 dots in the run, so right- and left-going ones start 440 dots apart.
constexpr int kShots = 500;
constexpr int kDrift = 440;

class HeavyStage {
 public:
  HeavyStage() {
    char folder[] = "/tmp/qc4_bench_stage_XXXXXX";
    m_Dir = mkdtemp(folder);
    m_Old = std::filesystem::current_path();
    std::filesystem::current_path(m_Dir);
    std::filesystem::create_directories("data/stg4");
    SetMessageBoxHandler([](const char*, const char*, unsigned) { return 1; });
    g_PlayObjects.Reset();
    InstallStagePlay();
    g_InputStates.resize(1);
    crowded_stage::WriteCrowdedStage("data\\stg4\\heavy.stg4_000", {300, 60, 200, 9});
    g_PlayObjects.Reset();
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = ThreadCpuMs();
    m_bLoaded = LoadPlayStage("data\\stg4\\heavy.stg4", true, &g_StageData, &g_HeroType) != 0;
    m_lpScene = new cSceneStage;
    m_lpScene->SetupStage(0, 1);
    m_lpScene->m_nPhase = kStagePhasePlay;
    m_dLoadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    m_dLoadCpuMs = ThreadCpuMs() - startCpu;
    if (m_bLoaded) FireShots(*m_lpScene, kShots, kDrift);
  }
  ~HeavyStage() {
    delete m_lpScene;
    g_PlayObjects.Reset();
    SetMessageBoxHandler(nullptr);
    std::filesystem::current_path(m_Old);
    std::filesystem::remove_all(m_Dir);
  }
  cSceneStage& Scene() { return *m_lpScene; }
  bool Loaded() const { return m_bLoaded; }
  double LoadMs() const { return m_dLoadMs; }
  double LoadCpuMs() const { return m_dLoadCpuMs; }

 private:
  std::filesystem::path m_Dir, m_Old;
  cSceneStage* m_lpScene = nullptr;
  bool m_bLoaded = false;
  double m_dLoadMs = 0;
  double m_dLoadCpuMs = 0;
};

void BM_HeavyStageFrame(benchmark::State& state) {
  HeavyStage stage;
  if (!stage.Loaded()) {
    state.SkipWithError("the heavy stage did not load");
    return;
  }
  std::vector<double> frameMs;
  std::vector<double> frameCpuMs;
  frameMs.reserve(4000);
  frameCpuMs.reserve(4000);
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
  // Mean and 99th percentile of a list of frame times.
  auto report = [&state](std::vector<double>& ms, const char* mean, const char* p99) {
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double m : ms) sum += m;
    const size_t n = ms.size();
    state.counters[mean] = n ? sum / static_cast<double>(n) : 0;
    state.counters[p99] = n ? ms[std::min(n - 1, n * 99 / 100)] : 0;
  };
  report(frameMs, "mean_ms", "p99_ms");
  report(frameCpuMs, "mean_cpu_ms", "p99_cpu_ms");
  const size_t n = frameMs.size();
  state.counters["allocs_per_frame"] = n ? static_cast<double>(allocations) / static_cast<double>(n) : 0;
  state.counters["load_setup_ms"] = stage.LoadMs();
  state.counters["load_setup_cpu_ms"] = stage.LoadCpuMs();
  state.counters["characters"] = static_cast<double>(g_CharaList.size());
  state.counters["shots"] = static_cast<double>(stage.Scene().m_ShotList.size());
  // The block table's memory at the end (its cells are made only where blocks have been put or
  // characters have stood), beside what a table of every cell would take.
  state.counters["block_table_kB"] = static_cast<double>(g_BlockTable.Bytes()) / 1024.0;
  state.counters["block_table_full_kB"] = static_cast<double>(g_BlockTable.size() * sizeof(cBlock)) / 1024.0;
}
BENCHMARK(BM_HeavyStageFrame)->Iterations(3600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
