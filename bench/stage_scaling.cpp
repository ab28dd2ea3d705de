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
// A further row ("blocks8000/level9") plays 8,000 flying block characters without riders, all acting
// (they share an activity group), each running its code flow every frame, and no shots (they have no
// firers).
// Targets at level 9: 1000 characters within 1 ms a frame, 3000 within 4 ms, the 8,000 block
// characters within 8 ms; the time grows at most as N log N.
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
#include "crowded_stage.h"
#include "data/game_data.h"
#include "objects/play_objects.h"
#include "objects/shot.h"
#include "platform/message_box.h"
#include "shell/input_state.h"
#include "stage/install_stage_play.h"
#include "stage/scene_stage.h"
#include "stage/stage_loading.h"

namespace {

using crowded_stage::FireShots;
using crowded_stage::ThreadCpuMs;

constexpr int kFrames = 600;
constexpr int kDrift = 80;

// 80% of the characters walk, a tenth are block characters each with a rider; no items.
crowded_stage::cCrowdedStageLayout MixedLayout(int count, int level) {
  const int walkers = count * 8 / 10;
  return {walkers, (count - walkers) / 2, 0, level};
}

// Block characters alone, without riders, all acting.
crowded_stage::cCrowdedStageLayout BlocksLayout(int count, int level) { return {0, count, 0, level, true, true}; }

class cScalingStage {
 public:
  cScalingStage(const crowded_stage::cCrowdedStageLayout& layout, int count) : m_Folder("qc4_bench_scaling") {
    crowded_stage::WriteCrowdedStage("data\\stg4\\scaling.stg4_000", layout);
    g_PlayObjects.Reset();
    m_bLoaded = LoadPlayStage("data\\stg4\\scaling.stg4", true, &g_StageData, &g_HeroType) != 0;
    m_lpScene = new cSceneStage;
    m_lpScene->SetupStage(0, 1);
    m_lpScene->m_nPhase = kStagePhasePlay;
    if (m_bLoaded) FireShots(*m_lpScene, count, kDrift);
  }
  ~cScalingStage() { delete m_lpScene; }
  cScalingStage(const cScalingStage&) = delete;
  cScalingStage& operator=(const cScalingStage&) = delete;
  cSceneStage& Scene() { return *m_lpScene; }
  bool Loaded() const { return m_bLoaded; }

 private:
  crowded_stage::cStageFolder m_Folder;
  cSceneStage* m_lpScene = nullptr;
  bool m_bLoaded = false;
};

double Median(std::vector<double>& ms) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

void BM_StageScaling(benchmark::State& state, const crowded_stage::cCrowdedStageLayout& layout, int count) {
  cScalingStage stage(layout, count);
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
      benchmark::RegisterBenchmark(name.c_str(), BM_StageScaling, MixedLayout(count, level), count)
          ->Iterations(kFrames)
          ->Unit(benchmark::kMillisecond);
    }
  constexpr int kBlockCharas = 8000;
  benchmark::RegisterBenchmark("blocks8000/level9", BM_StageScaling, BlocksLayout(kBlockCharas, 9), kBlockCharas)
      ->Iterations(kFrames)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
